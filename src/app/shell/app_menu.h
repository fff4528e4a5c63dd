// The menu bar: the application menu, Edit and Window, with the platform's standard shortcuts.
#pragma once

#include <QMenuBar>

class QMainWindow;
class QMessageBox;

namespace kh::app {

class StoreAdapter;

// Builds the three menus into the window's menu bar. Returns false when a menu could not be made.
bool installAppMenu(QMainWindow& window);

// The about panel: name, version with its release tag and the short description.
QMessageBox* makeAboutPanel(QWidget* parent);
QString aboutVersionText(); // "0.5.5 Beta"

// Runs an Edit action on the focused text widget (line edit, text edit, plain text edit, or the
// editor inside a spin box or editable combo box). Returns false when nothing focused can do it.
enum class EditAction { Undo, Redo, Cut, Copy, Paste, SelectAll };
bool applyEditAction(EditAction action, QWidget* focused);

// Edit > Undo and Redo act on the library's history: "Undo Remove a person from the family tree".
// While a text field has focus and has typing to undo (or redo), they act on the field first.
void connectLibraryUndo(QMainWindow& window, StoreAdapter& store);

} // namespace kh::app
