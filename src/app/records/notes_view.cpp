/*
 * Puts the notes page together: a sidebar of entries, a list of the notes in the chosen entry (or
 * an empty state) and an editor of the selected note, side by side in a panel sized to fill the
 * page's height. Two values drive it, entry_ for the sidebar entry and selectedId_ for the open
 * note; handlers change one of them or the store, and refresh rebuilds sidebar, list and editor
 * from the store. The NoteEditSession holds the open note's edits, so actions that read or replace
 * the stored note call writeNow first. Hiding the page and closing, hiding or changing the state
 * of the window also flush the session.
 */
#include "app/records/notes_view.h"

#include "app/context/file_functions.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/records/book_writer.h"
#include "app/records/gallery_picker.h"
#include "app/records/note_edit_session.h"
#include "app/records/note_editor.h"
#include "app/records/note_export_dialog.h"
#include "app/records/notes_list.h"
#include "app/records/notes_sidebar.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/notices.h"
#include "app/ui/page_header.h"
#include "core/model/json_access.h"
#include "core/records/notes.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// The two fixed entry ids, read once when the program starts.
const QString kAll = allNotesEntry();
const QString kUnfiled = unfiledNotesEntry();

// Below this width of the view the sidebar and the list give the editor more room.
constexpr int kRoomyWidth = 1150;

} // namespace

// The page starts on "All notes"; the session is parented to the view. The collections given to
// ViewPage are the three this page reads.
NotesView::NotesView(ViewContext& context)
    : ViewPage(context, QStringLiteral("notes"), tr("Notes"),
               tr("Your own quiet space to write — thoughts, memories, questions, anything."),
               {Collection::Notes, Collection::NoteFolders, Collection::Documents})
    , session_(new NoteEditSession(context.store(), this))
    , entry_(kAll) {
    newNote_ = new QPushButton(tr("New note"));
    newNote_->setObjectName(QStringLiteral("newNote"));
    newNote_->setProperty("variant", "primary");
    header()->addAction(newNote_);
    connect(newNote_, &QPushButton::clicked, this, &NotesView::newNote);

    panel_ = new QWidget;
    panel_->setObjectName(QStringLiteral("notesPanel"));
    auto* columns = new QHBoxLayout(panel_);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(18);

    auto* sidebarScroll = new QScrollArea;
    sidebarScroll->setWidgetResizable(true);
    sidebarScroll->setFrameShape(QFrame::NoFrame);
    sidebarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sidebar_ = new NotesSidebar;
    sidebarScroll->setWidget(sidebar_);
    sidebarScroll_ = sidebarScroll;
    columns->addWidget(sidebarScroll);

    // The stack holds the list and the empty state; refresh picks which is current.
    listStack_ = new QStackedWidget;
    listStack_->setObjectName(QStringLiteral("notesListColumn"));
    list_ = new NotesList;
    listStack_->addWidget(list_);
    auto* empty = new EmptyState(QStringLiteral("sticky-note"), tr("No notes here yet."));
    empty->setObjectName(QStringLiteral("notesListEmpty"));
    emptyNew_ = empty->addButton(tr("New note"), false);
    emptyNew_->setObjectName(QStringLiteral("emptyListNewNote"));
    connect(emptyNew_, &QPushButton::clicked, this, &NotesView::newNote);
    emptyList_ = empty;
    listStack_->addWidget(empty);
    columns->addWidget(listStack_);

    editor_ = new NoteEditor(context, *session_);
    columns->addWidget(editor_, 1);
    content()->addWidget(panel_);
    content()->addStretch();
    // The columns reach down to the window's foot; they scroll inside themselves.
    QMargins margins = scrollArea()->widget()->layout()->contentsMargins();
    margins.setBottom(18);
    scrollArea()->widget()->layout()->setContentsMargins(margins);
    // Resizes of the viewport reach sizePanel through eventFilter.
    scrollArea()->viewport()->installEventFilter(this);

    connect(sidebar_, &NotesSidebar::entrySelected, this, &NotesView::selectEntry);
    connect(sidebar_, &NotesSidebar::noteDropped, this, &NotesView::moveNote);
    connect(sidebar_, &NotesSidebar::newFolderRequested, this, &NotesView::newFolder);
    connect(sidebar_, &NotesSidebar::renameRequested, this, [this](const QString& id, const QString& name) {
        this->context().store().renameNoteFolder(id, name);
    });
    connect(sidebar_, &NotesSidebar::deleteRequested, this, &NotesView::askDeleteFolder);
    connect(list_, &NotesList::noteChosen, this, &NotesView::selectNote);
    connect(editor_, &NoteEditor::firstNoteRequested, this, &NotesView::newNote);
    connect(editor_, &NoteEditor::pinToggled, this, &NotesView::togglePin);
    connect(editor_, &NoteEditor::photoFromComputerRequested, this, &NotesView::addPhotosFromComputer);
    connect(editor_, &NoteEditor::photoFromGalleryRequested, this, &NotesView::openGalleryPicker);
    connect(editor_, &NoteEditor::bookWriterRequested, this, &NotesView::openBookWriter);
    connect(editor_, &NoteEditor::researchRequested, this, &NotesView::addToResearch);
    connect(editor_, &NoteEditor::exportRequested, this, &NotesView::openExport);
    connect(editor_, &NoteEditor::deleteRequested, this, &NotesView::askDelete);
    // removeAll drops every occurrence of the id; the remaining list is written back whole.
    connect(editor_, &NoteEditor::photoRemoveRequested, this, [this](const QString& docId) {
        QStringList ids = photoIds();
        ids.removeAll(docId);
        setPhotos(ids);
    });
    // QList::move takes the dragged photo out and puts it at the target's index: dragging a onto c
    // in [a, b, c] gives [b, c, a]. Either id missing from the list leaves it unchanged.
    connect(editor_, &NoteEditor::photoMoveRequested, this,
            [this](const QString& dragged, const QString& onto) {
                QStringList ids = photoIds();
                const auto from = ids.indexOf(dragged), to = ids.indexOf(onto);
                if (from < 0 || to < 0)
                    return;
                ids.move(from, to);
                setPhotos(ids);
            });
    // Builds the first display from the store.
    refresh(everything());
}

// Looked up afresh on every call; null when nothing is selected or the id is no longer stored.
const Json* NotesView::selectedNote() const {
    return selectedId_.isEmpty() ? nullptr
                                 : recordById(context().store().list(Collection::Notes), selectedId_);
}

BookWriter* NotesView::bookWriter() const {
    return bookWriter_;
}

bool NotesView::showsEmptyList() const {
    return listStack_->currentWidget() == emptyList_;
}

void NotesView::refresh(const model::StoreChange&) {
    StoreAdapter& store = context().store();
    const Json& notes = store.list(Collection::Notes);
    const Json& folders = store.list(Collection::NoteFolders);
    // A folder entry whose folder is gone falls back to "All notes".
    if (entry_ != kAll && entry_ != kUnfiled && !recordById(folders, entry_))
        entry_ = kAll; // its folder was deleted
    sidebar_->showEntries(notes, folders, entry_);

    const std::vector<const Json*> shown = records::notesIn(notes, utf8(entry_));
    // The selected note stays open while it exists, even under an entry that does not list it.
    if (!selectedNote())
        selectedId_ = shown.empty() ? QString() : textOf(*shown.front(), "id");
    // Each row takes its title and preview from the records helpers, "No additional text" for an
    // empty preview, the short date and, under "All notes" only, " · " with the folder's name, or
    // "Folder" when that folder is not found.
    std::vector<NoteRowText> rows;
    rows.reserve(shown.size());
    for (const Json* note : shown) {
        NoteRowText row;
        row.id = textOf(*note, "id");
        row.title = QString::fromStdString(records::noteTitleShown(*note));
        row.preview = QString::fromStdString(records::notePreview(model::textField(*note, "body")));
        if (row.preview.isEmpty())
            row.preview = tr("No additional text");
        row.meta = shortNoteDate(textOf(*note, "updatedAt"));
        if (entry_ == kAll) {
            if (const QString folderId = textOf(*note, "folderId"); !folderId.isEmpty()) {
                const Json* folder = recordById(folders, folderId);
                row.meta += QStringLiteral(" · ") + (folder ? textOf(*folder, "name") : tr("Folder"));
            }
        }
        row.pinned = flagOf(*note, "pinned");
        rows.push_back(std::move(row));
    }
    // The empty state can show while the editor still holds a selected note from another entry.
    listStack_->setCurrentWidget(rows.empty() ? emptyList_ : static_cast<QWidget*>(list_));
    // The list selects selectedId_ quietly, the session is pointed at it, and only then does the
    // editor show the note.
    list_->showRows(std::move(rows), selectedId_);
    session_->setNote(selectedId_);
    editor_->showNote(selectedNote(), folders, store.list(Collection::Documents));
}

void NotesView::restyle() {
    list_->viewport()->update();
    editor_->restyle();
}

// An empty argument keeps the current state; selectNote ignores an unknown id.
void NotesView::open(const QString& argument) {
    if (!argument.isEmpty())
        selectNote(argument);
}

void NotesView::selectEntry(const QString& entry) {
    // selectedId_ is kept; refresh leaves it open while the note exists.
    entry_ = entry;
    refresh(everything());
}

void NotesView::selectNote(const QString& noteId) {
    // Reselecting the open note, or an id the store does not have, does nothing and skips a
    // refresh.
    if (noteId == selectedId_ || !recordById(context().store().list(Collection::Notes), noteId))
        return;
    selectedId_ = noteId;
    refresh(everything());
}

void NotesView::newNote() {
    // A new note goes into the chosen folder; under "All notes" or "Not in a folder" it gets none.
    const bool inFolder = entry_ != kAll && entry_ != kUnfiled;
    const Json note = context().store().addNote(inFolder ? std::optional<QString>(entry_) : std::nullopt);
    selectedId_ = textOf(note, "id");
    refresh(everything());
    // Focus goes to the body after refresh has shown the new note.
    editor_->bodyField()->setFocus(Qt::OtherFocusReason);
}

void NotesView::newFolder() {
    // selectEntry refreshes first, so the new folder's row exists when startRename looks it up.
    const Json folder = context().store().addNoteFolder(tr("New folder"));
    selectEntry(textOf(folder, "id"));
    sidebar_->startRename(entry_);
}

// On confirmation pending edits are written, then entry_ moves to "All notes" if it was this
// folder, before the store removes it.
void NotesView::askDeleteFolder(const QString& folderId) {
    ConfirmDialog::ask(
        window(), tr("Delete this folder?"),
        tr("The folder is removed but its notes are kept — they simply become unfiled."),
        [this, folderId](bool confirmed) {
            if (!confirmed)
                return;
            session_->writeNow();
            if (entry_ == folderId)
                entry_ = kAll;
            context().store().removeNoteFolder(folderId);
        },
        tr("Delete folder"));
}

void NotesView::moveNote(const QString& noteId, const QString& entry) {
    // "Not in a folder" stores a JSON null folderId; any other entry stores its id.
    const Json folderId = entry == kUnfiled ? Json(nullptr) : Json(utf8(entry));
    // The open note moves through the session, so its pending edits and the new folder are written
    // together; any other note is updated in the store directly.
    if (noteId == session_->noteId()) {
        session_->edit(Json{{"folderId", folderId}});
        session_->writeNow();
        return;
    }
    context().store().updateNote(noteId, Json{{"folderId", folderId}});
}

void NotesView::togglePin() {
    const Json* note = selectedNote();
    if (!note)
        return;
    // Pending edits reach the store before the pin is flipped there.
    session_->writeNow();
    // Pinning is not writing: it changes the note without the save indicator.
    context().store().updateNote(selectedId_, Json{{"pinned", !flagOf(*note, "pinned")}});
}

// Read from the stored note's imageDocIds; empty when no note is selected.
QStringList NotesView::photoIds() const {
    QStringList ids;
    if (const Json* note = selectedNote())
        for (const Json& id : listOf(*note, "imageDocIds"))
            ids << QString::fromStdString(model::textOf(id));
    return ids;
}

// The whole list replaces imageDocIds and is written at once.
void NotesView::setPhotos(const QStringList& ids) {
    Json list = Json::array();
    for (const QString& id : ids)
        list.push_back(utf8(id));
    session_->edit(Json{{"imageDocIds", std::move(list)}});
    session_->writeNow();
}

void NotesView::addPhotosFromComputer() {
    if (!selectedNote())
        return;
    const QStringList paths = context().shell().openFiles(
        {{tr("Images"), {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")}}}, true);
    // Captured so an import finishing after the user opens another note adds nothing to either
    // note.
    const QString noteId = selectedId_;
    for (const QString& path : paths) {
        importFile(context().commands(), path, QStringLiteral("copy"), QStringLiteral("Photos"), this,
                   [this, noteId](const Result<QString>& copied) {
                       // A failed copy or a changed selection ends here.
                       if (!copied || noteId != selectedId_)
                           return;
                       const QFileInfo stored(*copied);
                       // The copied file becomes a gallery document titled by its base name, with
                       // its lower-case suffix, the current UTC time and empty caption, photo date
                       // and links.
                       const Json doc = context().store().addDocument(
                           {{"title", utf8(stored.completeBaseName())},
                            {"path", utf8(*copied)},
                            {"fileName", utf8(stored.fileName())},
                            {"ext", utf8(stored.suffix().toLower())},
                            {"storageMode", "copy"},
                            {"dateAdded", utf8(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))},
                            {"linkedPersonIds", Json::array()},
                            {"linkedEventIds", Json::array()},
                            {"gallery", true},
                            {"caption", ""},
                            {"photoDate", ""},
                            {"albumIds", Json::array()}});
                       // photoIds is read again at completion, so imports finishing one after
                       // another each append to the latest list.
                       setPhotos(photoIds() << textOf(doc, "id"));
                   });
    }
}

void NotesView::openGalleryPicker() {
    if (!selectedNote())
        return;
    // The picker receives the ids already attached; chosen ids are appended only when absent,
    // keeping the existing order.
    auto* picker = new GalleryPicker(window(), context().commands(),
                                     context().store().list(Collection::Documents), photoIds());
    const QString noteId = selectedId_;
    connect(picker, &GalleryPicker::chosen, this, [this, noteId](const QStringList& chosen) {
        if (noteId != selectedId_)
            return;
        QStringList ids = photoIds();
        for (const QString& id : chosen)
            if (!ids.contains(id))
                ids << id;
        setPhotos(ids);
    });
    picker->open();
}

void NotesView::openBookWriter() {
    session_->writeNow();
    const Json* note = selectedNote();
    // Only one book writer at a time: while bookWriter_ is set, a request does nothing.
    if (!note || bookWriter_)
        return;
    bookWriter_ = new BookWriter(window(), *session_, *note);
    // When it finishes, the editor reloads the body and the page rebuilds.
    connect(bookWriter_, &BookWriter::finished, this, [this] {
        editor_->reloadBody();
        refresh(everything());
    });
}

void NotesView::addToResearch() {
    session_->writeNow();
    const Json* note = selectedNote();
    if (!note)
        return;
    StoreAdapter& store = context().store();
    {
        // The batch groups the added research item and its log entry for the scope of the braces.
        auto batch = store.batch();
        store.addInformation(records::researchItemFromNote(*note));
        store.log(tr("Added a note to My Research"));
    }
    session_->markSaved();
}

void NotesView::openExport() {
    session_->writeNow();
    if (const Json* note = selectedNote())
        (new NoteExportDialog(window(), context(), *note))->open();
}

// The id is captured when asking, so confirming deletes that note, and the selection is cleared
// only if it is still that note.
void NotesView::askDelete() {
    const QString noteId = selectedId_;
    if (noteId.isEmpty())
        return;
    ConfirmDialog::ask(
        window(), tr("Delete this note?"), tr("This note will be permanently removed. This can't be undone."),
        [this, noteId](bool confirmed) {
            if (!confirmed)
                return;
            session_->writeNow();
            if (selectedId_ == noteId)
                selectedId_.clear();
            context().store().removeNote(noteId);
        },
        tr("Delete note"));
}

void NotesView::sizePanel() {
    // At 1150 px and wider the sidebar is 232, the list 300 and the gaps 18; below, 164, 214 and
    // 12.
    const bool roomy = width() >= kRoomyWidth;
    sidebarScroll_->setFixedWidth(roomy ? 232 : 164);
    listStack_->setFixedWidth(roomy ? 300 : 214);
    static_cast<QHBoxLayout*>(panel_->layout())->setSpacing(roomy ? 18 : 12);
    // The columns fill the page's height; they scroll inside, not the page.
    QWidget* page = scrollArea()->widget();
    // Height is the viewport height minus the panel's top within the page and the bottom margin,
    // at least 380: a 900 px viewport with the panel at 120 and margin 18 gives 762.
    const int top = panel_->mapTo(page, QPoint(0, 0)).y();
    const int room = scrollArea()->viewport()->height() - top - page->layout()->contentsMargins().bottom();
    panel_->setFixedHeight(std::max(room, 380));
}

void NotesView::resizeEvent(QResizeEvent* event) {
    ViewPage::resizeEvent(event);
    sizePanel();
}

void NotesView::showEvent(QShowEvent* event) {
    ViewPage::showEvent(event);
    // Typing still on its way is written before the window's own close or hide saves at once.
    if (window() != this)
        window()->installEventFilter(this);
    sizePanel();
}

void NotesView::hideEvent(QHideEvent* event) {
    // Pending edits are written before the page hides.
    session_->writeNow();
    ViewPage::hideEvent(event);
}

bool NotesView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scrollArea()->viewport() && event->type() == QEvent::Resize)
        sizePanel();
    // WindowStateChange includes minimising, so edits are flushed then as well.
    if (watched == window() && (event->type() == QEvent::Close || event->type() == QEvent::Hide ||
                                event->type() == QEvent::WindowStateChange))
        session_->writeNow();
    return ViewPage::eventFilter(watched, event);
}

} // namespace kh::app
