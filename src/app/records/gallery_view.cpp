/*
 * Runs the gallery page: a GalleryQuery (filter, person, search, hideGrouped) decides which photos
 * show, and redraw rebuilds notices, chips, grid and empty state from the store. redraw recomputes
 * the GalleryIndex and the gallery order first; showGrid then fills shown_ with positions in the
 * documents list, which shownPhotos, openViewer and showEmpty read afterwards. Edits go to the
 * store (reorder, album add and remove, photo add and remove), and refresh, which receives store
 * changes, calls redraw. A change to documents also asks the command client for photo files in the
 * library folder that no document uses and offers to adopt them. The hide-grouped choice is kept
 * in an INI file under the platform settings folder.
 */
#include "app/records/gallery_view.h"

#include "app/context/command_client.h"
#include "app/context/file_functions.h"
#include "app/context/json_read.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/records/add_photos_dialog.h"
#include "app/records/gallery_grid.h"
#include "app/records/name_dialog.h"
#include "app/records/photo_details.h"
#include "app/ui/card.h"
#include "app/ui/chip_row.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/drop_overlay.h"
#include "app/ui/filter_chip.h"
#include "app/ui/form_field.h"
#include "app/ui/notices.h"
#include "app/ui/page_header.h"
#include "app/ui/photo_viewer.h"
#include "core/model/json_access.h"
#include "core/platform/platform.h"
#include "core/util/file_names.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QVBoxLayout>

namespace kh::app {

namespace {

constexpr const char* kHideGroupedKey = "gallery.hideGrouped";

QString photoWord(std::size_t count) {
    return count == 1 ? QObject::tr("photo") : QObject::tr("photos");
}

// The name a download proposes: the title (or the file name, or "photo") without any extension,
// then the photo's own extension (jpg when it has none).
QString downloadName(const Json& photo) {
    QString name = textOf(photo, "title").trimmed();
    if (name.isEmpty())
        name = textOf(photo, "fileName").trimmed();
    if (name.isEmpty())
        name = QStringLiteral("photo");
    // Cutting at the first dot drops every extension-like part, while dot > 0 keeps names that
    // start with a dot; e.g. title "Beach.trip" with ext "png" proposes "Beach.png".
    if (const int dot = name.indexOf(u'.'); dot > 0)
        name = name.left(dot);
    const QString ext = textOf(photo, "ext");
    return name + u'.' + (ext.isEmpty() ? QStringLiteral("jpg") : ext);
}

} // namespace

// An empty result means there is no settings folder, and then the hide-grouped preference is
// neither read nor written.
QString GalleryView::preferenceFile() {
    auto folder = platform::settingsFolder();
    return folder ? QString::fromStdString(*folder) + QStringLiteral("/preferences.ini") : QString();
}

GalleryView::GalleryView(ViewContext& context)
    : ViewPage(context, QStringLiteral("gallery"), tr("My Gallery"),
               tr("Your photo library. Add photos, gather them into albums, and link them to people and "
                  "research."),
               {Collection::Documents, Collection::Albums, Collection::People, Collection::Notes,
                Collection::Profile, Collection::Information}) {
    // Any stored value other than exactly "false", including a missing key, reads as true, so
    // grouped photos start hidden.
    if (const QString file = preferenceFile(); !file.isEmpty())
        query_.hideGrouped =
            QSettings(file, QSettings::IniFormat).value(QLatin1String(kHideGroupedKey)).toString() !=
            u"false";
    add_ = new QPushButton(tr("Add photos"));
    add_->setObjectName(QStringLiteral("addPhotos"));
    add_->setProperty("variant", "primary");
    header()->addAction(add_);
    connect(add_, &QPushButton::clicked, this, &GalleryView::openAddPhotos);

    personNotice_ = new NoticeBar(NoticeBar::Tone::Info, QString());
    personNotice_->setObjectName(QStringLiteral("personNotice"));
    connect(personNotice_->addButton(tr("Show all photos")), &QPushButton::clicked, this,
            &GalleryView::clearPersonFilter);
    content()->addWidget(personNotice_);
    adoptNotice_ = new NoticeBar(NoticeBar::Tone::Info, QString());
    adoptNotice_->setObjectName(QStringLiteral("adoptNotice"));
    adoptButton_ = adoptNotice_->addButton(QString());
    adoptButton_->setObjectName(QStringLiteral("adoptPhotos"));
    connect(adoptButton_, &QPushButton::clicked, this, &GalleryView::adoptFound);
    content()->addWidget(adoptNotice_);

    chips_ = new ChipRow;
    // The "__new__" value belongs to the "+ New album" chip and opens the album dialog instead of
    // becoming a filter.
    connect(chips_, &ChipRow::chosen, this, [this](const QString& value) {
        if (value == u"__new__")
            openNewAlbum();
        else
            setFilter(value);
    });
    content()->addWidget(chips_);
    auto* tools = new QHBoxLayout;
    hideGrouped_ = new QCheckBox(tr("Hide grouped photos from All"));
    hideGrouped_->setObjectName(QStringLiteral("hideGrouped"));
    hideGrouped_->setToolTip(
        tr("Keep Profile Photos and Family Tree photos out of All photos. They stay available "
           "under their own folders."));
    hideGrouped_->setChecked(query_.hideGrouped);
    connect(hideGrouped_, &QCheckBox::toggled, this, &GalleryView::setHideGrouped);
    search_ = makeLineEdit(tr("Search photos\u2026"));
    search_->setObjectName(QStringLiteral("searchPhotos"));
    search_->setMaximumWidth(320);
    connect(search_, &QLineEdit::textChanged, this, &GalleryView::setSearch);
    tools->addWidget(hideGrouped_);
    tools->addStretch();
    tools->addWidget(search_);
    content()->addLayout(tools);
    count_ = new QLabel;
    count_->setObjectName(QStringLiteral("photoCount"));
    count_->setProperty("tone", "soft");
    content()->addWidget(count_);

    grid_ = new GalleryGrid;
    content()->addWidget(grid_);
    content()->addStretch();
    connect(grid_, &GalleryGrid::openRequested, this, &GalleryView::openViewer);
    connect(grid_, &GalleryGrid::reorderRequested, this, &GalleryView::reorder);

    DropOverlay::watchDrops(this, context.shell(), tr("Drop photos to add them"),
                            [this](const QStringList& paths) { addDroppedFiles(paths); });
    // Passing everything() makes the first draw and the first loose-photo lookup happen during
    // construction.
    refresh(everything());
}

void GalleryView::open(const QString& personId) {
    // Signals are blocked so clearing the box does not trigger setSearch's partial redraw before
    // the query is fully reset.
    search_->blockSignals(true);
    search_->clear();
    search_->blockSignals(false);
    query_.search.clear();
    query_.filter = records::kGalleryAll;
    query_.personId = utf8(personId);
    redraw();
}

void GalleryView::setFilter(const QString& filter) {
    query_.filter = utf8(filter);
    redraw();
}

void GalleryView::clearPersonFilter() {
    query_.personId.clear();
    redraw();
}

void GalleryView::setSearch(const QString& text) {
    query_.search = utf8(text);
    // Only the grid and empty state are redrawn: the chip counts never depend on the search, so
    // chips and notices stay valid.
    showGrid();
    showEmpty();
}

void GalleryView::setHideGrouped(bool hide) {
    query_.hideGrouped = hide;
    if (const QString file = preferenceFile(); !file.isEmpty())
        QSettings(file, QSettings::IniFormat)
            .setValue(QLatin1String(kHideGroupedKey),
                      hide ? QStringLiteral("true") : QStringLiteral("false"));
    // The blocker stops the programmatic setChecked from calling setHideGrouped again when this
    // runs from elsewhere than the checkbox.
    const QSignalBlocker quiet(hideGrouped_);
    hideGrouped_->setChecked(hide);
    redraw();
}

PhotoViewer* GalleryView::viewer() const {
    return viewer_.data();
}

FilterChip* GalleryView::chip(const QString& filterValue) const {
    return chips_->chip(filterValue);
}

QStringList GalleryView::shownIds() const {
    QStringList out;
    for (const PhotoTile& tile : grid_->tiles())
        out << tile.id;
    return out;
}

void GalleryView::refresh(const model::StoreChange& change) {
    redraw();
    // The lookup is skipped while adoptFound is adding photos; adoptFound starts one itself once
    // it is done.
    if (change.touches(Collection::Documents) && !adopting_)
        lookForLoosePhotos();
}

void GalleryView::redraw() {
    const Json& docs = context().store().list(Collection::Documents);
    // The index and order are rebuilt before any show step, since all of them read index_ and
    // order_.
    index_ = records::GalleryIndex::of(context().store().document());
    order_ = records::galleryOrder(docs);
    // A filter that is neither a built-in value nor an existing album id falls back to All before
    // the chips and grid are built.
    if (query_.filter != records::kGalleryAll && query_.filter != records::kGalleryProfile &&
        query_.filter != records::kGalleryPeople && query_.filter != records::kGalleryNotes &&
        !recordById(context().store().list(Collection::Albums), filter()))
        query_.filter = records::kGalleryAll; // the album in view was removed
    showNotices();
    showChips();
    showGrid();
    showEmpty();
    if (viewer_) {
        // The viewer keeps the photos it opened on, as they are now; removed ones leave it.
        std::vector<Json> photos;
        // The ids saved when the viewer opened are looked up again, so photos keep their order and
        // deleted ones drop out.
        const QStringList ids = viewer_->property("photoIds").toStringList();
        for (const QString& id : ids)
            if (const Json* photo = recordById(docs, id))
                photos.push_back(*photo);
        viewer_->replacePhotos(std::move(photos));
        // viewer_ is checked again after replacePhotos, and the details pane is refreshed only
        // while the viewer still has photos.
        if (viewer_ && viewer_->count() > 0)
            if (auto* details = qobject_cast<PhotoDetails*>(viewer_->details()))
                details->update(viewer_->current());
    }
}

void GalleryView::restyle() {
    redraw();
    grid_->update();
}

void GalleryView::showNotices() {
    const QString person = QString::fromStdString(query_.personId);
    personNotice_->setVisible(!person.isEmpty());
    if (!person.isEmpty()) {
        // A person id without a name in the index still shows the notice, with "Unknown person".
        auto name = index_.personNames.find(query_.personId);
        personNotice_->setText(tr("Showing photos tagged with %1.")
                                   .arg(name == index_.personNames.end()
                                            ? tr("Unknown person")
                                            : QString::fromStdString(name->second)));
    }
    const int n = int(loose_.size());
    adoptNotice_->setVisible(n > 0);
    if (n > 0) {
        adoptNotice_->setText(
            n == 1 ? tr("We found 1 photo in your library's Photos folder that isn't in your "
                        "gallery yet. Add it?")
                   : tr("We found %1 photos in your library's Photos folder that aren't in your "
                        "gallery yet. Add them?")
                         .arg(n));
        // While adopting_ is set the button reads "Adding…" and is disabled, so it cannot start a
        // second import.
        adoptButton_->setText(adopting_ ? tr("Adding\u2026") : n == 1 ? tr("Add photo") : tr("Add all"));
        adoptButton_->setEnabled(!adopting_);
    }
}

void GalleryView::showChips() {
    chips_->clear();
    const Json& docs = context().store().list(Collection::Documents);
    // Chip counts use only the chip's filter and hideGrouped, so the search and the person filter
    // never change the numbers on the chips.
    auto count = [&](const char* filter) {
        records::GalleryQuery q;
        q.filter = filter;
        q.hideGrouped = query_.hideGrouped;
        return records::shownPhotos(docs, order_, index_, q).size();
    };
    auto addChip = [this](const QString& value, const QString& text, int n) {
        return chips_->add(value, text, n, filter() == value);
    };
    addChip(QString::fromLatin1(records::kGalleryAll), tr("All photos"), int(count(records::kGalleryAll)));
    const std::size_t profile = count(records::kGalleryProfile);
    const std::size_t people = count(records::kGalleryPeople);
    // Profile and Family Tree chips appear only when they would hold photos; From Notes uses the
    // index's own count of note images.
    if (profile > 0)
        addChip(QString::fromLatin1(records::kGalleryProfile), tr("Profile Photos"), int(profile));
    if (people > 0)
        addChip(QString::fromLatin1(records::kGalleryPeople), tr("Family Tree"), int(people));
    if (index_.noteImageCount > 0)
        addChip(QString::fromLatin1(records::kGalleryNotes), tr("From Notes"), int(index_.noteImageCount));
    for (const Json& album : context().store().list(Collection::Albums)) {
        const QString id = textOf(album, "id");
        FilterChip* c = addChip(id, textOf(album, "name"), int(records::albumCount(docs, order_, utf8(id))));
        c->addRemoveButton(tr("Delete album"));
        // The album id is captured by value, so each chip's remove button asks about its own
        // album.
        connect(c, &FilterChip::removeClicked, this, [this, id] { askRemoveAlbum(id); });
    }
    addChip(QStringLiteral("__new__"), tr("+ New album"), -1)->setObjectName(QStringLiteral("newAlbum"));
    // The checkbox is shown only when there are profile or family-tree photos it could hide.
    hideGrouped_->setVisible(profile > 0 || people > 0);
}

void GalleryView::showGrid() {
    const Json& docs = context().store().list(Collection::Documents);
    // shown_ holds positions in the documents list, valid only for the list read here; every
    // redraw recomputes it.
    shown_ = records::shownPhotos(docs, order_, index_, query_);
    std::vector<PhotoTile> tiles;
    tiles.reserve(shown_.size());
    for (std::size_t at : shown_) {
        const Json& photo = docs[at];
        PhotoTile tile;
        tile.id = textOf(photo, "id");
        tile.path = textOf(photo, "path");
        // The first non-blank of description, caption and title becomes the tile text; when all
        // are blank the text stays empty and no strip is painted unless people are tagged.
        for (const char* key : {"description", "caption", "title"})
            if (tile.text = textOf(photo, key).trimmed(); !tile.text.isEmpty())
                break;
        tile.people = records::taggedPeople(photo, index_);
        tiles.push_back(std::move(tile));
    }
    grid_->setTiles(std::move(tiles));
    grid_->setVisible(!shown_.empty());
    // E.g. one shown photo reads "1 photo · drag to reorder".
    count_->setText(QString::number(shown_.size()) + u' ' + photoWord(shown_.size()) +
                    QStringLiteral(" \u00b7 drag to reorder"));
    count_->setVisible(!shown_.empty());
}

void GalleryView::showEmpty() {
    // The previous card is removed on every call, so at most one empty card exists at a time.
    if (empty_) {
        empty_->hide();
        empty_->deleteLater();
        empty_ = nullptr;
    }
    if (!shown_.empty())
        return;
    auto* card = new Card;
    card->setObjectName(QStringLiteral("galleryEmpty"));
    EmptyState* state = nullptr;
    // An empty gallery order means no photos at all, which gets the "Add photos" call to action;
    // otherwise the current album, person or search matched nothing.
    if (order_.empty()) {
        state = new EmptyState(
            QStringLiteral("images"), tr("No photos yet"),
            tr("Add photos to build your library. Tag any of them to people in your family tree "
               "\u2014 they'll appear on that person's profile and research too."));
        QPushButton* first = state->addButton(tr("Add photos"));
        first->setObjectName(QStringLiteral("addFirstPhotos"));
        connect(first, &QPushButton::clicked, this, &GalleryView::openAddPhotos);
    } else {
        state = new EmptyState(QStringLiteral("images"), tr("Nothing here"),
                               tr("No photos match this album or search."));
    }
    card->body()->addWidget(state);
    // The card goes at the grid's position, and showGrid has already hidden the grid whenever
    // shown_ is empty.
    content()->insertWidget(content()->indexOf(grid_), card); // in the grid's place
    empty_ = card;
}

std::vector<GalleryView::Json> GalleryView::shownPhotos() const {
    const Json& docs = context().store().list(Collection::Documents);
    std::vector<Json> out;
    for (std::size_t at : shown_)
        out.push_back(docs[at]);
    return out;
}

void GalleryView::openViewer(int index) {
    std::vector<Json> photos = shownPhotos();
    // An index outside the shown list opens nothing.
    if (index < 0 || index >= int(photos.size()))
        return;
    QStringList ids;
    for (const Json& photo : photos)
        ids << textOf(photo, "id");
    auto* viewer = new PhotoViewer(window(), context(), std::move(photos), index);
    // The id snapshot stored on the viewer is what redraw later uses to rebuild its photo set.
    viewer->setProperty("photoIds", ids);
    viewer->setNameRule(downloadName);
    // Each details pane's remove request goes to removePhoto; the resulting store change redraws
    // the page and drops the photo from the viewer.
    viewer->setDetails([this, viewer](const Json& photo) {
        auto* details = new PhotoDetails(context(), *viewer, photo);
        connect(details, &PhotoDetails::removeRequested, this, &GalleryView::removePhoto);
        return details;
    });
    viewer_ = viewer;
    viewer->open();
}

void GalleryView::removePhoto(const QString& id) {
    context().store().removeDocument(id);
}

void GalleryView::openAddPhotos() {
    // New photos go into the current album only when the filter is a real album id, not a built-in
    // view.
    const QString album =
        recordById(context().store().list(Collection::Albums), filter()) ? filter() : QString();
    auto* dialog = new AddPhotosDialog(window(), context(), album);
    dialog->open();
    // choosePhotos is called after open so the dialog is already showing when the choice begins.
    dialog->choosePhotos();
}

void GalleryView::openNewAlbum() {
    auto* dialog = new NameDialog(window(), tr("New album"), tr("Album name"), tr("e.g. Family 2025"),
                                  tr("Create album"));
    connect(dialog, &NameDialog::accepted, this, [this](const QString& name) {
        const Json album = context().store().addAlbum(name);
        // The new album becomes the current filter right away.
        setFilter(textOf(album, "id"));
    });
    dialog->open();
}

void GalleryView::askRemoveAlbum(const QString& albumId) {
    ConfirmDialog::ask(window(), tr("Delete this album?"),
                       tr("The album is removed. Your photos are kept \u2014 they just leave this album."),
                       [this, albumId](bool yes) {
                           if (!yes)
                               return;
                           // The view switches to All before the album is removed, so the redraw
                           // that follows already shows a valid filter.
                           if (filter() == albumId)
                               query_.filter = records::kGalleryAll;
                           context().store().removeAlbum(albumId);
                       });
}

void GalleryView::reorder(const QString& draggedId, const QString& targetId) {
    const Json& docs = context().store().list(Collection::Documents);
    const auto changes = records::reorderedPhotos(docs, order_, utf8(draggedId), utf8(targetId));
    // An empty change list means the drop would not move anything, so no batch is opened.
    if (changes.empty())
        return;
    // The batch is held until the function returns, so every galleryOrder update below is made
    // under it.
    auto batch = context().store().batch(tr("Reorder photos"));
    for (const auto& [id, position] : changes)
        context().store().updateDocument(QString::fromStdString(id), Json{{"galleryOrder", position}});
}

void GalleryView::addDroppedFiles(const QStringList& paths) {
    const QString album =
        recordById(context().store().list(Collection::Albums), filter()) ? filter() : QString();
    for (const QString& path : paths) {
        // Non-image paths are skipped, and each image is copied into the library's Photos folder
        // before a record is added.
        if (!util::isImagePath(utf8(path)))
            continue;
        importFile(context().commands(), path, QStringLiteral("copy"), QStringLiteral("Photos"), this,
                   [this, album](const kh::Result<QString>& stored) {
                       if (!stored)
                           return;
                       const QString fileName = QString::fromStdString(util::fileNameOf(utf8(*stored)));
                       context().store().addDocument(
                           newPhotoRecord(*stored, QFileInfo(fileName).completeBaseName(), fileName, album));
                   });
    }
}

void GalleryView::lookForLoosePhotos() {
    // Each lookup takes a new ticket, and answers carrying an older ticket are ignored, so only
    // the latest call fills loose_.
    const int ticket = ++listing_;
    context().commands().call(
        "list_library_photos", Json::object(), this, [this, ticket](const library::Answer& answer) {
            if (ticket != listing_)
                return;
            loose_.clear();
            if (answer && answer->is_string()) {
                // The answer is a JSON text parsed without exceptions; bad text gives a non-array
                // value, so loose_ stays empty.
                const Json paths = Json::parse(answer->get<std::string>(), nullptr, false);
                // A listed file counts as loose only when no document's path equals it exactly.
                QSet<QString> used;
                for (const Json& doc : context().store().list(Collection::Documents))
                    used.insert(textOf(doc, "path"));
                if (paths.is_array())
                    for (const Json& path : paths)
                        if (path.is_string() &&
                            !used.contains(QString::fromStdString(path.get<std::string>())))
                            loose_ << QString::fromStdString(path.get<std::string>());
            }
            showNotices();
        });
}

void GalleryView::adoptFound() {
    if (loose_.isEmpty())
        return;
    // The flag is set and the notice redrawn before the import, so the button is disabled while
    // records are added.
    adopting_ = true;
    showNotices();
    {
        auto batch = context().store().batch();
        for (const QString& path : loose_) {
            if (!util::isImagePath(utf8(path)))
                continue;
            const QString fileName = QString::fromStdString(util::fileNameOf(utf8(path)));
            context().store().addDocument(
                newPhotoRecord(path, QFileInfo(fileName).completeBaseName(), fileName, {}));
        }
    }
    adopting_ = false;
    lookForLoosePhotos();
}

} // namespace kh::app
