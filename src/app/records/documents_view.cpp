/*
 * Implements the Documents page: a folder chip bar, a section head for the folder in view, a
 * progress notice, a card grid and a replaceable empty-state card. Each refresh resets a vanished
 * folder filter to "all", then rebuilds chips, section, grid and empty state in that order;
 * showEmpty must follow showGrid because it reads the grid's tile count. filter_ holds "all",
 * "unfiled" or a folder id, and decides both what the grid shows and which folder new files are
 * filed into. Folder moves by chip drop or by the picker write through restoreFolders and raise an
 * undo toast. Each new toast replaces the single pending undo_ action.
 */
#include "app/records/documents_view.h"

#include "app/context/json_read.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/records/document_editor.h"
#include "app/records/document_grid.h"
#include "app/records/document_import.h"
#include "app/records/document_preview.h"
#include "app/records/folder_picker.h"
#include "app/records/name_dialog.h"
#include "app/ui/card.h"
#include "app/ui/chip_row.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/drop_overlay.h"
#include "app/ui/filter_chip.h"
#include "app/ui/notices.h"
#include "app/ui/page_header.h"
#include "core/model/json_access.h"
#include "core/util/file_names.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// These reserved filter values share one comparison space with folder ids throughout this file.
const QString kAll = QStringLiteral("all");
const QString kUnfiled = QStringLiteral("unfiled");

// Turns an ISO timestamp with milliseconds into a short local date. An empty or unparsable stamp
// gives an empty string.
QString localDate(const QString& stamp) {
    const QDateTime when = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    return when.isValid() ? QLocale().toString(when.toLocalTime().date(), QLocale::ShortFormat) : QString();
}

// Entries in "tags" that are not strings are skipped.
QStringList tagsOf(const Json& record) {
    QStringList tags;
    for (const Json& tag : listOf(record, "tags"))
        if (tag.is_string())
            tags << QString::fromStdString(tag.get<std::string>());
    return tags;
}

// Only exactly 1 takes the singular; 0 reads "documents".
QString documentsWord(int count) {
    return count == 1 ? QObject::tr("document") : QObject::tr("documents");
}

} // namespace

DocumentsView::DocumentsView(ViewContext& context)
    : ViewPage(
          context, QStringLiteral("documents"), tr("Documents"),
          tr("Your adoption paperwork, records and scans \u2014 organised into folders, with translations "
             "kept alongside. Original files are never changed."),
          {Collection::Documents, Collection::DocFolders, Collection::Settings}) {
    add_ = new QPushButton(tr("Add document"));
    add_->setObjectName(QStringLiteral("addDocument"));
    add_->setProperty("variant", "primary");
    header()->addAction(add_);
    connect(add_, &QPushButton::clicked, this, &DocumentsView::openAdd);

    // Folder bar: its head, then the chips.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("folderBar"));
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(10);
    auto* head = new QHBoxLayout;
    auto* foldersTitle = new QLabel(tr("Folders"));
    foldersTitle->setProperty("role", "section");
    dragHint_ = new QLabel(tr("Drop a document on a folder to file it"));
    dragHint_->setObjectName(QStringLiteral("dragHint"));
    dragHint_->setProperty("tone", "soft");
    dragHint_->hide();
    auto* newFolder = new QPushButton(tr("New folder"));
    newFolder->setObjectName(QStringLiteral("newFolder"));
    connect(newFolder, &QPushButton::clicked, this, &DocumentsView::openNewFolder);
    head->addWidget(foldersTitle);
    head->addSpacing(12);
    head->addWidget(dragHint_);
    head->addStretch();
    head->addWidget(newFolder);
    barLayout->addLayout(head);
    chips_ = new ChipRow;
    connect(chips_, &ChipRow::chosen, this, &DocumentsView::setFilter);
    barLayout->addWidget(chips_);
    content()->addWidget(bar);

    // Section head for a folder in view.
    section_ = new QWidget;
    section_->setObjectName(QStringLiteral("folderSection"));
    auto* sectionRow = new QHBoxLayout(section_);
    sectionRow->setContentsMargins(0, 6, 0, 0);
    sectionTitle_ = new QLabel;
    sectionTitle_->setProperty("role", "section");
    sectionTitle_->setTextFormat(Qt::PlainText);
    sectionCount_ = new QLabel;
    sectionCount_->setProperty("tone", "soft");
    auto* addTo = new QPushButton(tr("Add documents"));
    addTo->setObjectName(QStringLiteral("addToFolder"));
    connect(addTo, &QPushButton::clicked, this, &DocumentsView::openFolderPicker);
    sectionRow->addWidget(sectionTitle_);
    sectionRow->addSpacing(8);
    sectionRow->addWidget(sectionCount_);
    sectionRow->addStretch();
    sectionRow->addWidget(addTo);
    content()->addWidget(section_);

    progress_ = new NoticeBar(NoticeBar::Tone::Info, QString());
    progress_->setObjectName(QStringLiteral("addProgress"));
    progress_->hide();
    connect(progress_->addButton(tr("Dismiss")), &QPushButton::clicked, progress_, &QWidget::hide);
    content()->addWidget(progress_);

    grid_ = new DocumentGrid;
    content()->addWidget(grid_);
    content()->addStretch();
    connect(grid_, &DocumentGrid::openRequested, this, &DocumentsView::openPreview);
    connect(grid_, &DocumentGrid::editRequested, this, &DocumentsView::openEdit);
    connect(grid_, &DocumentGrid::removeRequested, this, &DocumentsView::askRemove);
    // The drag reports a tile index, which is mapped to a card id through the grid's current
    // cards.
    connect(grid_, &TileCanvas::dragBegan, this,
            [this](int index) { setDragging(grid_->cards().at(std::size_t(index)).id); });
    connect(grid_, &TileCanvas::dragEnded, this, [this] { setDragging(QString()); });

    // Files dragged onto the window while this view is shown.
    DropOverlay::watchDrops(this, context.shell(), tr("Drop documents to add them"),
                            [this](const QStringList& paths) { addFiles(paths); });
    // The initial fill, using the same path as any later store change.
    refresh(everything());
}

// Returns pointers into the store's Documents list rather than copies. Records that are not
// objects, and those flagged "gallery", are left out.
std::vector<const DocumentsView::Json*> DocumentsView::documents() const {
    std::vector<const Json*> out;
    for (const Json& record : context().store().list(Collection::Documents))
        if (record.is_object() && !flagOf(record, "gallery"))
            out.push_back(&record);
    return out;
}

FilterChip* DocumentsView::chip(const QString& filterValue) const {
    return chips_->chip(filterValue);
}

void DocumentsView::setFilter(const QString& filter) {
    filter_ = filter;
    refresh(everything());
}

void DocumentsView::refresh(const model::StoreChange&) {
    const Json& folders = context().store().list(Collection::DocFolders);
    // A folder filter whose folder no longer exists falls back to "all"; "all" and "unfiled" are
    // always kept.
    if (filter_ != kAll && filter_ != kUnfiled && !recordById(folders, filter_))
        filter_ = kAll; // the folder in view was removed
    showChips();
    showSection();
    showGrid();
    showEmpty();
}

void DocumentsView::restyle() {
    refresh(everything());
    grid_->update();
}

// Rebuilds every chip from scratch. Each folder's count comes from a fresh scan of all documents.
void DocumentsView::showChips() {
    chips_->clear();
    const auto docs = documents();
    const Json& folders = context().store().list(Collection::DocFolders);
    auto addChip = [this](const QString& value, const QString& text, int count) {
        return chips_->add(value, text, count, filter_ == value);
    };
    addChip(kAll, tr("All documents"), int(docs.size()));
    int unfiled = 0;
    for (const Json* doc : docs)
        unfiled += textOf(*doc, "folderId").isEmpty() ? 1 : 0;
    for (const Json& folder : folders) {
        const QString id = textOf(folder, "id");
        int count = 0;
        for (const Json* doc : docs)
            count += textOf(*doc, "folderId") == id ? 1 : 0;
        FilterChip* c = addChip(id, textOf(folder, "name"), count);
        c->setToolTip(tr("Click to filter \u00b7 drag a document here to file it"));
        c->acceptDrops(QLatin1String(kDocumentMime));
        // The id is captured by value so that each chip's drop handler keeps its own folder. The
        // document id is read from the drop's kDocumentMime payload.
        connect(c, &FilterChip::dropped, this, [this, id](const QMimeData* data) {
            fileInto(QString::fromUtf8(data->data(QLatin1String(kDocumentMime))), id);
        });
        c->addRemoveButton(tr("Delete folder (its documents become unfiled)"));
        connect(c, &FilterChip::removeClicked, this, [this, id] { askRemoveFolder(id); });
    }
    // Unfiled appears only when folders exist and either something is unfiled or a drag is under
    // way. With three folders, nothing unfiled and a card being dragged, it shows with count 0 as
    // a drop target.
    if (!folders.empty() && (unfiled > 0 || !dragging_.isEmpty())) {
        FilterChip* c = addChip(kUnfiled, tr("Unfiled"), unfiled);
        c->setToolTip(tr("Documents not in any folder"));
        c->acceptDrops(QLatin1String(kDocumentMime));
        connect(c, &FilterChip::dropped, this, [this](const QMimeData* data) {
            fileInto(QString::fromUtf8(data->data(QLatin1String(kDocumentMime))), QString());
        });
    }
}

// Shown only when the filter names an existing folder. The count is recomputed from the current
// documents.
void DocumentsView::showSection() {
    const Json* folder = recordById(context().store().list(Collection::DocFolders), filter_);
    section_->setVisible(folder != nullptr);
    if (!folder)
        return;
    int count = 0;
    for (const Json* doc : documents())
        count += textOf(*doc, "folderId") == filter_ ? 1 : 0;
    sectionTitle_->setText(textOf(*folder, "name"));
    sectionCount_->setText(QString::number(count) + u' ' + documentsWord(count));
}

void DocumentsView::showGrid() {
    const Json& folders = context().store().list(Collection::DocFolders);
    std::vector<DocumentCard> cards;
    for (const Json* doc : documents()) {
        const QString folderId = textOf(*doc, "folderId");
        // "unfiled" keeps records with an empty folderId, a folder id keeps exact matches, and
        // "all" keeps everything.
        if ((filter_ == kUnfiled && !folderId.isEmpty()) ||
            (filter_ != kAll && filter_ != kUnfiled && folderId != filter_))
            continue;
        DocumentCard card;
        card.id = textOf(*doc, "id");
        card.title = textOf(*doc, "title").trimmed();
        if (card.title.isEmpty())
            card.title = textOf(*doc, "fileName");
        card.path = textOf(*doc, "path");
        card.ext = textOf(*doc, "ext");
        card.added = localDate(textOf(*doc, "dateAdded"));
        card.description = textOf(*doc, "description").trimmed();
        // Cards name their folder only in the "all" view, where records from different folders are
        // mixed.
        if (filter_ == kAll && !folderId.isEmpty())
            if (const Json* folder = recordById(folders, folderId))
                card.folder = textOf(*folder, "name");
        card.tags = tagsOf(*doc);
        card.translated = !textOf(*doc, "translation").isEmpty();
        cards.push_back(std::move(card));
    }
    grid_->setCards(std::move(cards));
    // The grid is hidden when no tile passed the filter; showEmpty then puts its card in the
    // grid's place.
    grid_->setVisible(grid_->tileCount() > 0);
}

void DocumentsView::showEmpty() {
    // The previous empty card is removed on every call, even when the grid now has tiles.
    if (empty_) {
        empty_->hide();
        empty_->deleteLater();
        empty_ = nullptr;
    }
    if (grid_->tileCount() > 0)
        return;
    auto* card = new Card;
    card->setObjectName(QStringLiteral("documentsEmpty"));
    EmptyState* state = nullptr;
    const Json* folder = recordById(context().store().list(Collection::DocFolders), filter_);
    // There are three cases: no documents exist at all; the folder in view is empty; otherwise
    // this is the "unfiled" view with nothing unfiled. "All" with any documents always has tiles,
    // so it never reaches here.
    if (documents().empty()) {
        state = new EmptyState(
            QStringLiteral("file-text"), tr("No documents yet"),
            tr("Add PDFs or images \u2014 birth records, adoption papers, letters. Sort them into "
               "folders and keep an English translation next to any foreign document."));
        QPushButton* first = state->addButton(tr("Add a document"));
        first->setObjectName(QStringLiteral("addFirstDocument"));
        connect(first, &QPushButton::clicked, this, &DocumentsView::openAdd);
    } else if (folder) {
        state = new EmptyState(
            QStringLiteral("folder"), tr("\u201c%1\u201d is empty").arg(textOf(*folder, "name")),
            tr("Add existing documents to this folder, or drag any card here from another folder."));
        QPushButton* pick = state->addButton(tr("Add documents to this folder"));
        pick->setObjectName(QStringLiteral("addDocumentsToFolder"));
        connect(pick, &QPushButton::clicked, this, &DocumentsView::openFolderPicker);
    } else {
        state = new EmptyState(QStringLiteral("file-text"), tr("Nothing here"),
                               tr("Add a document to get started."));
    }
    card->body()->addWidget(state);
    // Inserted at the grid's index so that it takes the grid's slot in the content layout.
    content()->insertWidget(content()->indexOf(grid_), card); // in the grid's place
    empty_ = card;
}

// Chips are rebuilt so that the Unfiled drop target appears and disappears with the drag.
void DocumentsView::setDragging(const QString& id) {
    dragging_ = id;
    dragHint_->setVisible(!id.isEmpty());
    showChips();
}

void DocumentsView::openAdd() {
    // A new document starts in the folder in view, or in no folder when the view is "all" or
    // "unfiled".
    const QString folder = filter_ == kAll || filter_ == kUnfiled ? QString() : filter_;
    // A null record makes the editor add a new document rather than edit one.
    auto* editor = new DocumentEditor(window(), context(), nullptr, folder);
    editor->open();
}

void DocumentsView::openEdit(const QString& id) {
    if (const Json* doc = recordById(context().store().list(Collection::Documents), id)) {
        auto* editor = new DocumentEditor(window(), context(), doc);
        editor->open();
    }
}

void DocumentsView::openPreview(const QString& id) {
    if (const Json* doc = recordById(context().store().list(Collection::Documents), id)) {
        // The preview receives the record by value, so it keeps its own copy of the fields.
        auto* preview = new DocumentPreview(window(), context(), *doc);
        preview->open();
    }
}

void DocumentsView::askRemove(const QString& id) {
    ConfirmDialog::ask(
        window(), tr("Remove this document record?"),
        tr("This removes the record from the app. Your original file on disk is not deleted."),
        [this, id](bool yes) {
            // The store is touched only when the user confirms.
            if (yes)
                context().store().removeDocument(id);
        },
        tr("Remove record"));
}

void DocumentsView::askRemoveFolder(const QString& folderId) {
    ConfirmDialog::ask(window(), tr("Delete this folder?"),
                       tr("The folder is removed. Your documents are kept \u2014 they just become unfiled."),
                       [this, folderId](bool yes) {
                           if (!yes)
                               return;
                           // Leaves a folder filter before the folder is removed; refresh would
                           // otherwise fall back to "all" on its own.
                           if (filter_ == folderId)
                               filter_ = kAll;
                           context().store().removeDocFolder(folderId);
                       });
}

void DocumentsView::openNewFolder() {
    auto* dialog =
        new NameDialog(window(), tr("New folder"), tr("Folder name"), QString(), tr("Create folder"));
    connect(dialog, &NameDialog::accepted, this, [this](const QString& name) {
        // The new folder becomes the filter at once, and setFilter refreshes the page.
        const Json folder = context().store().addDocFolder(name);
        setFilter(textOf(folder, "id"));
    });
    dialog->open();
}

// Does nothing unless a folder is in view.
void DocumentsView::openFolderPicker() {
    const Json* folder = recordById(context().store().list(Collection::DocFolders), filter_);
    if (!folder)
        return;
    auto* picker =
        new FolderPicker(window(), *folder, documents(), context().store().list(Collection::DocFolders));
    // The id and display name are copied now, because filter_ may change before the picker reports
    // its choice.
    const QString folderId = filter_;
    const QString name = textOf(*folder, "name").isEmpty() ? tr("folder") : textOf(*folder, "name");
    connect(picker, &FolderPicker::chosen, this, [this, folderId, name](const QStringList& ids) {
        // Previous folder ids are recorded before any update so that undo can put each document
        // back. Ids no longer in the store are skipped.
        std::vector<std::pair<QString, QString>> previous;
        const Json& list = context().store().list(Collection::Documents);
        for (const QString& id : ids)
            if (const Json* doc = recordById(list, id))
                previous.emplace_back(id, textOf(*doc, "folderId"));
        {
            // The updates are made while the batch object is alive. It is released at the closing
            // brace, before the toast is shown.
            auto batch = context().store().batch();
            for (const QString& id : ids)
                context().store().updateDocument(id, Json{{"folderId", utf8(folderId)}});
        }
        // Counts every chosen id, including any that were not found in the store.
        const int count = int(ids.size());
        showToast(tr("Added %1 %2 to \u201c%3\u201d").arg(count).arg(documentsWord(count), name),
                  [this, previous] { restoreFolders(previous); });
    });
    picker->open();
}

// Serves both undo and forward moves. An empty folder id writes model::undefinedValue() instead of
// an empty string, to mean no folder.
void DocumentsView::restoreFolders(const std::vector<std::pair<QString, QString>>& previous) {
    auto batch = context().store().batch();
    for (const auto& [id, folderId] : previous)
        context().store().updateDocument(
            id, Json{{"folderId", folderId.isEmpty() ? model::undefinedValue() : Json(utf8(folderId))}});
}

void DocumentsView::fileInto(const QString& documentId, const QString& folderId) {
    const Json* doc = recordById(context().store().list(Collection::Documents), documentId);
    if (!doc)
        return;
    const QString before = textOf(*doc, "folderId");
    // Checked before writing, so a drop on the current folder neither updates the store nor shows
    // a toast.
    if (before == folderId)
        return; // already there: nothing changes and nothing is said
    restoreFolders({{documentId, folderId}});
    QString message = tr("Moved to Unfiled");
    // The message stays "Moved to Unfiled" whenever the target id names no folder, including the
    // empty id.
    if (const Json* folder = recordById(context().store().list(Collection::DocFolders), folderId))
        message = tr("Filed in \u201c%1\u201d").arg(textOf(*folder, "name"));
    showToast(message, [this, documentId, before] { restoreFolders({{documentId, before}}); });
}

void DocumentsView::showToast(const QString& message, std::function<void()> undo) {
    // One toast is created lazily on the window and reused. Each message replaces undo_, so only
    // the latest move can be undone, and undo_ is cleared after it runs so that a second click
    // does nothing.
    if (!toast_) {
        toast_ = new UndoToast(window());
        connect(toast_, &UndoToast::undoRequested, this, [this] {
            if (undo_)
                undo_();
            undo_ = nullptr;
        });
    }
    undo_ = std::move(undo);
    toast_->showMessage(message);
}

// Files are checked by isDocumentPath. When none pass, a notice is shown and nothing is imported.
void DocumentsView::addFiles(const QStringList& paths) {
    QStringList accepted;
    for (const QString& path : paths)
        if (isDocumentPath(path))
            accepted << path;
    const int skipped = int(paths.size() - accepted.size());
    if (accepted.isEmpty()) {
        progress_->setText(tr("Only PDF, JPG, JPEG and PNG files can be added."));
        progress_->show();
        return;
    }
    const QString folder = filter_ == kAll || filter_ == kUnfiled ? QString() : filter_;
    // The progress text starts at "1 of N" before the first file finishes.
    progress_->setText(tr("Adding %1 of %2\u2026").arg(1).arg(accepted.size()));
    progress_->show();
    addDocumentFiles(
        context(), accepted,
        [folder](const QString& source) {
            // The title is the name without its last extension, so "letter.final.pdf" becomes
            // "letter.final".
            Json fields{{"title", utf8(QFileInfo(source).completeBaseName())}};
            if (!folder.isEmpty())
                fields["folderId"] = utf8(folder);
            return fields;
        },
        !linksDocuments(context()), this,
        [this](int done, int total) {
            // Shows the next file's number, so done = 1 of 3 reads "Adding 2 of 3". After the last
            // file, the final summary replaces the text.
            if (done < total)
                progress_->setText(tr("Adding %1 of %2\u2026").arg(done + 1).arg(total));
        },
        [this, skipped](const BatchOutcome& outcome) {
            // The summary joins the added count, the names that failed and the number of skipped
            // files into one notice.
            QString text =
                outcome.added == 1 ? tr("Added 1 document.") : tr("Added %1 documents.").arg(outcome.added);
            if (!outcome.failed.isEmpty())
                text += u' ' + tr("Couldn't add: %1.").arg(outcome.failed.join(QStringLiteral(", ")));
            if (skipped > 0)
                text +=
                    u' ' + (skipped == 1 ? tr("Skipped 1 file that isn't a PDF, JPG or PNG.")
                                         : tr("Skipped %1 files that aren't PDF, JPG or PNG.").arg(skipped));
            progress_->setText(text);
        });
}

} // namespace kh::app
