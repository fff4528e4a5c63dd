/*
 * Supplies the notebook widgets' style rules as one string in the style sheet's token language,
 * where placeholders such as @accent, @surface2 or @radiusSmpx stand for theme values. Rules match
 * widgets by object name and by dynamic properties such as selected and dropHover. A widget that
 * changes one of those properties must be re-polished for its new look to show.
 */
#include "app/ui/notes_style.h"

namespace kh::app {

// The raw string literal keeps the rules verbatim. Each serif font list is tried in order, so the
// first installed family is used. A checked gallery tile gets an accent border, and a disabled one
// gets a darker surface.
QString notesStyleRules() {
    return QStringLiteral(R"(
QFrame#noteEntry { border-radius: @radiusSmpx; background: transparent; border: 1px solid transparent; }
QFrame#noteEntry:hover { background: @surface2; }
QFrame#noteEntry[selected="true"] { background: @accentSoft; }
QFrame#noteEntry[dropHover="true"] { background: @accentSoft; border: 1px dashed @accent; }
QLabel#noteEntryName { font-weight: 600; }
QLabel#noteEntryCount { color: @textFaint; font-size: 12px; }
QListView#notesList { background: transparent; border: none; }
QLineEdit#noteTitle { font-size: 21px; font-weight: 700; background: transparent; border: 1px solid transparent; padding: 4px 2px; }
QLineEdit#noteTitle:focus { border-bottom: 1px solid @accent; }
QPlainTextEdit#noteBody { font-family: "Georgia", "Liberation Serif", "DejaVu Serif", serif; font-size: 17px;
    padding: 10px 12px; }
QWidget#bookWriter { background: @bg; }
QWidget#bookWriterBar { background: @surface; border-bottom: 1px solid @border; }
QLineEdit#bookWriterTitle { font-family: "Georgia", "Liberation Serif", "DejaVu Serif", serif; font-size: 34px;
    font-weight: 700; background: transparent; border: none; }
QPlainTextEdit#bookWriterBody { font-family: "Georgia", "Liberation Serif", "DejaVu Serif", serif; font-size: 19px;
    background: transparent; border: none; }
QFrame#notePhotoTile { background: @surface2; border: 1px solid @border; border-radius: 8px; }
QToolButton#removeNotePhoto { background: @surface; border: 1px solid @borderStrong; border-radius: 12px; }
QToolButton#galleryPickerTile { border: 2px solid transparent; border-radius: 8px; background: @surface2; }
QToolButton#galleryPickerTile:checked { border: 2px solid @accent; }
QToolButton#galleryPickerTile:disabled { background: @surface3; }
QLabel#galleryPickerTick { background: @accent; color: @accentText; border-radius: 11px; font-weight: 800; }
)");
}

} // namespace kh::app
