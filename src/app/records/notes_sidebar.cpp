/*
 * Builds the notes' left column from NoteEntryRow frames: two fixed entries and one per folder,
 * each reporting clicks, note drops and renames by signal. NotesSidebar forwards those signals and
 * adds its own for the new-folder, rename and delete buttons, the latter two acting on the
 * selected entry. showEntries rebuilds all rows from the notes and folders, but first compares a
 * text fingerprint of what would be shown with the last one and skips the rebuild when they match.
 * Renaming swaps a line edit in for a row's name label until Enter, leaving the field or Escape
 * ends it.
 */
#include "app/records/notes_sidebar.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"
#include "core/records/notes.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace kh::app {

QString allNotesEntry() {
    // Converted as Latin-1 using the constant's explicit size, so no terminating null is needed.
    return QString::fromLatin1(records::kAllNotes.data(), static_cast<qsizetype>(records::kAllNotes.size()));
}

QString unfiledNotesEntry() {
    return QString::fromLatin1(records::kUnfiledNotes.data(),
                               static_cast<qsizetype>(records::kUnfiledNotes.size()));
}

NoteEntryRow::NoteEntryRow(const QString& entry, const QString& name, int count, bool selected,
                           bool dropTarget)
    : entry_(entry) {
    setObjectName(QStringLiteral("noteEntry"));
    // "selected" and, later, "dropHover" are dynamic properties that a style sheet can match on.
    setProperty("selected", selected);
    setCursor(Qt::PointingHandCursor);
    // Reachable by Tab; a click alone does not give the row focus.
    setFocusPolicy(Qt::TabFocus);
    // Only entries that can take notes accept drops; showEntries builds "All notes" without.
    setAcceptDrops(dropTarget);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(8);
    name_ = new QLabel(name);
    name_->setObjectName(QStringLiteral("noteEntryName"));
    name_->setWordWrap(true);
    row->addWidget(name_, 1);
    // A count of zero or less shows no number and hides the label; countText then answers an empty
    // string.
    count_ = new QLabel(count > 0 ? QString::number(count) : QString());
    count_->setObjectName(QStringLiteral("noteEntryCount"));
    count_->setVisible(count > 0);
    row->addWidget(count_, 0, Qt::AlignTop);
}

QString NoteEntryRow::name() const {
    return name_->text();
}

QString NoteEntryRow::countText() const {
    // isHidden reflects the label's own state, independent of whether the row itself is on screen.
    return count_->isHidden() ? QString() : count_->text();
}

// clicked is emitted only for a release inside the row, so pressing and dragging off does nothing,
// and never while the rename field is open.
void NoteEntryRow::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (!rename_ && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(entry_);
}

void NoteEntryRow::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without a note id is ignored: no drop cursor and no hover highlight.
    if (!event->mimeData()->hasFormat(QString::fromLatin1(kNoteMimeType)))
        return;
    event->acceptProposedAction();
    setDropHover(true);
}

void NoteEntryRow::dragLeaveEvent(QDragLeaveEvent* event) {
    // The highlight set on entering goes away when the drag leaves; dropEvent clears it too.
    QFrame::dragLeaveEvent(event);
    setDropHover(false);
}

void NoteEntryRow::dropEvent(QDropEvent* event) {
    setDropHover(false);
    // The payload is the UTF-8 id written by NotesListModel::mimeData; an empty one leaves the
    // drop unaccepted.
    const QString noteId = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kNoteMimeType)));
    if (noteId.isEmpty())
        return;
    event->acceptProposedAction();
    Q_EMIT dropped(noteId, entry_);
}

void NoteEntryRow::setDropHover(bool hover) {
    setProperty("dropHover", hover);
    repolish(this);
}

// A second call while a field is open does nothing. The field is inserted at index 0, before the
// hidden label, and takes the stretch; Enter fires both returnPressed and editingFinished, and the
// second commit finds rename_ already null in endRename.
void NoteEntryRow::startRename() {
    if (rename_)
        return;
    rename_ = new QLineEdit(name_->text());
    rename_->setObjectName(QStringLiteral("noteFolderRename"));
    rename_->selectAll();
    // The row watches the field's keys so that Escape can cancel.
    rename_->installEventFilter(this);
    name_->hide();
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, rename_, 1);
    connect(rename_, &QLineEdit::returnPressed, this, [this] { endRename(true); });
    connect(rename_, &QLineEdit::editingFinished, this, [this] { endRename(true); });
    rename_->setFocus(Qt::OtherFocusReason);
}

bool NoteEntryRow::eventFilter(QObject* watched, QEvent* event) {
    // Escape is consumed here, so the field never handles it itself.
    if (watched == rename_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endRename(false);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void NoteEntryRow::endRename(bool commit) {
    if (!rename_)
        return;
    // rename_ is cleared before anything else, so any call made while the field is being hidden,
    // such as editingFinished on losing focus, returns at the null check.
    QLineEdit* field = std::exchange(rename_, nullptr);
    const QString text = field->text();
    field->removeEventFilter(this);
    // Disconnecting stops the field's signals from reaching this row again; deleteLater is used
    // because this can run inside one of the field's own signals.
    field->disconnect(this);
    field->hide();
    field->deleteLater();
    name_->show();
    if (commit)
        Q_EMIT renamed(entry_, text); // the store keeps the old name for a blank one
}

// The column stacks the fixed entries, a "Folders" heading with the new-folder button, the folder
// rows, a hint and a stretch; the folder actions strip made below is placed under the selected
// folder only by showEntries.
NotesSidebar::NotesSidebar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("notesSidebar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    fixed_ = new QVBoxLayout;
    fixed_->setSpacing(2);
    column->addLayout(fixed_);
    column->addSpacing(12);

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(10, 0, 0, 0);
    auto* title = new QLabel(tr("Folders").toUpper());
    title->setProperty("role", "eyebrow");
    heading->addWidget(title, 1);
    newFolder_ = new QPushButton(QStringLiteral("+"));
    newFolder_->setObjectName(QStringLiteral("newNoteFolder"));
    newFolder_->setToolTip(tr("New folder"));
    newFolder_->setAccessibleName(tr("New folder"));
    newFolder_->setProperty("variant", "ghost");
    connect(newFolder_, &QPushButton::clicked, this, &NotesSidebar::newFolderRequested);
    heading->addWidget(newFolder_);
    column->addLayout(heading);

    folders_ = new QVBoxLayout;
    folders_->setSpacing(2);
    column->addLayout(folders_);
    hint_ = new QLabel(tr("Make a folder, then drag notes into it to organise them."));
    hint_->setObjectName(QStringLiteral("noteFoldersHint"));
    hint_->setProperty("role", "hint");
    hint_->setWordWrap(true);
    hint_->setContentsMargins(10, 0, 10, 0);
    column->addWidget(hint_);
    column->addStretch();

    folderActions_ = new QWidget;
    auto* actions = new QHBoxLayout(folderActions_);
    actions->setContentsMargins(10, 0, 0, 4);
    actions->setSpacing(4);
    // Icon buttons, titled with what they do: the column is too narrow for both labels side by side.
    const ThemeController* theme = ThemeController::instance();
    const ThemeTokens& t = theme ? theme->tokens() : ThemeTokens::light();
    rename_ = new QPushButton;
    rename_->setObjectName(QStringLiteral("renameNoteFolder"));
    rename_->setIcon(icon(QStringLiteral("pencil"), t.textSoft, 15));
    delete_ = new QPushButton;
    delete_->setObjectName(QStringLiteral("deleteNoteFolder"));
    delete_->setIcon(icon(QStringLiteral("trash-2"), t.danger, 15));
    // The buttons show only icons, so the tooltip and accessible name carry their meaning.
    for (auto [button, title] :
         {std::pair{rename_, tr("Rename folder")}, std::pair{delete_, tr("Delete folder")}}) {
        button->setToolTip(title);
        button->setAccessibleName(title);
        button->setProperty("variant", "ghost");
    }
    actions->addWidget(rename_);
    actions->addWidget(delete_);
    actions->addStretch();
    folderActions_->hide();
    // Both act on selected_, which showEntries sets; the strip holding them is shown only under a
    // selected folder.
    connect(rename_, &QPushButton::clicked, this, [this] { startRename(selected_); });
    connect(delete_, &QPushButton::clicked, this, [this] { Q_EMIT deleteRequested(selected_); });
}

NoteEntryRow* NotesSidebar::addRow(QVBoxLayout* layout, const QString& entry, const QString& name, int count,
                                   bool dropTarget) {
    // The selected mark comes from comparing with selected_, so selected_ must be set before rows
    // are added.
    auto* row = new NoteEntryRow(entry, name, count, entry == selected_, dropTarget);
    connect(row, &NoteEntryRow::clicked, this, &NotesSidebar::entrySelected);
    connect(row, &NoteEntryRow::dropped, this, &NotesSidebar::noteDropped);
    connect(row, &NoteEntryRow::renamed, this, &NotesSidebar::renameRequested);
    layout->addWidget(row);
    rows_ << row;
    return row;
}

// The fingerprint is the selected entry, then id, name and count of each folder, then the "All
// notes" and "Not in a folder" counts, joined by '|'. For example, selected "f1" with one folder
// f1 "Trips" holding 2 of 5 notes and 3 unfiled gives "f1|f1|Trips|2|5|3"; typing into a note
// changes none of these.
void NotesSidebar::showEntries(const Json& notes, const Json& folders, const QString& selected) {
    QString shown = selected;
    const auto count = [&notes](const QString& entry) {
        return static_cast<int>(records::noteCount(notes, utf8(entry)));
    };
    QList<std::tuple<QString, QString, int>> folderRows;
    for (const Json& folder : folders) {
        // Folder entries that are not JSON objects get no row and are left out of the fingerprint.
        if (!folder.is_object())
            continue;
        const QString id = textOf(folder, "id");
        folderRows.append({id, textOf(folder, "name"), count(id)});
        shown += u'|' + id + u'|' + std::get<1>(folderRows.back()) + u'|' + QString::number(count(id));
    }
    shown +=
        u'|' + QString::number(count(allNotesEntry())) + u'|' + QString::number(count(unfiledNotesEntry()));
    // The first call always builds, since rows_ is still empty, even if the fingerprint matches
    // the initial shown_.
    if (shown == shown_ && !rows_.isEmpty())
        return;
    shown_ = shown;
    selected_ = selected;

    // The strip is taken out of the folders layout before the rows go, so it survives the rebuild;
    // it is added back only under a selected folder, else it stays hidden.
    folders_->removeWidget(folderActions_);
    folderActions_->hide();
    for (NoteEntryRow* row : std::as_const(rows_)) {
        // Hidden at once but deleted later, because a rebuild can be reached from a row's own
        // signal, for example a click leading to selectEntry and refresh.
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    addRow(fixed_, allNotesEntry(), tr("All notes"), count(allNotesEntry()), false);
    // "All notes" takes no drops; "Not in a folder" does, and a note dropped there loses its
    // folder.
    addRow(fixed_, unfiledNotesEntry(), tr("Not in a folder"), count(unfiledNotesEntry()), true);
    for (const auto& [id, name, n] : folderRows) {
        addRow(folders_, id, name, n, true);
        if (id == selected_) {
            // Added right after the selected folder's row, so the strip sits directly beneath it.
            folders_->addWidget(folderActions_);
            folderActions_->show();
        }
    }
    // The hint is visible only while no folders exist.
    hint_->setVisible(folderRows.isEmpty());
}

// Linear search by entry id; nullptr when no row has it.
NoteEntryRow* NotesSidebar::row(const QString& entry) const {
    for (NoteEntryRow* row : rows_)
        if (row->entry() == entry)
            return row;
    return nullptr;
}

// Does nothing when the folder has no row.
void NotesSidebar::startRename(const QString& folderId) {
    if (NoteEntryRow* folder = row(folderId))
        folder->startRename();
}

} // namespace kh::app
