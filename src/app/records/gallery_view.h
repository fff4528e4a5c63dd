// My Gallery: every photo of the library as square tiles in the user's order, filtered by album,
// by the automatic groups or by a person, searchable; photos added from the dialog, by dropping
// files on the window or by adopting those already in the Photos folder; the viewer with details.
#pragma once

#include "app/ui/view_page.h"
#include "core/records/gallery_photos.h"
#include "core/util/json.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kh::app {

class FilterChip;
class ChipRow;
class GalleryGrid;
class NoticeBar;
class PhotoDetails;
class PhotoViewer;

class GalleryView : public ViewPage {
    Q_OBJECT
public:
    using Json = kh::Json;
    explicit GalleryView(ViewContext& context);

    // The family tree opens the gallery filtered to one person.
    void open(const QString& personId) override;

    QString filter() const { return QString::fromStdString(query_.filter); }
    void setFilter(const QString& filter);
    QString personFilter() const { return QString::fromStdString(query_.personId); }
    void clearPersonFilter();
    void setSearch(const QString& text);
    void setHideGrouped(bool hide);
    bool hidesGrouped() const { return query_.hideGrouped; }

    GalleryGrid* grid() const { return grid_; }
    FilterChip* chip(const QString& filterValue) const;
    QCheckBox* hideGroupedBox() const { return hideGrouped_; }
    QLineEdit* searchEdit() const { return search_; }
    QLabel* countLabel() const { return count_; }
    NoticeBar* personNotice() const { return personNotice_; }
    NoticeBar* adoptNotice() const { return adoptNotice_; }
    QWidget* emptyState() const { return empty_; }
    PhotoViewer* viewer() const;
    QPushButton* addButton() const { return add_; }
    // The ids shown, in order.
    QStringList shownIds() const;

    void openViewer(int index);
    void openAddPhotos();
    void openNewAlbum();
    void askRemoveAlbum(const QString& albumId);
    void reorder(const QString& draggedId, const QString& targetId);
    void addDroppedFiles(const QStringList& paths);
    void adoptFound();
    // Lists the Photos folder again for photos no record uses.
    void lookForLoosePhotos();

    static QString preferenceFile();

protected:
    void refresh(const model::StoreChange& change) override;
    void restyle() override;

private:
    void redraw();
    std::vector<Json> shownPhotos() const;
    void showChips();
    void showGrid();
    void showEmpty();
    void showNotices();
    void removePhoto(const QString& id);

    records::GalleryQuery query_;
    std::vector<std::size_t> order_;
    std::vector<std::size_t> shown_;
    records::GalleryIndex index_;
    QStringList loose_;
    QPushButton* add_;
    NoticeBar* personNotice_;
    NoticeBar* adoptNotice_;
    QPushButton* adoptButton_ = nullptr;
    ChipRow* chips_;
    QCheckBox* hideGrouped_;
    QLineEdit* search_;
    QLabel* count_;
    GalleryGrid* grid_;
    QWidget* empty_ = nullptr;
    QPointer<PhotoViewer> viewer_;
    int listing_ = 0;
    bool adopting_ = false;
};

} // namespace kh::app
