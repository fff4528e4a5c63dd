// The gallery's square tiles, painted: the photo covering its square, a dark strip with its text
// and the number of tagged people, a dark-blue outline while another tile is dragged over it.
// Dropping one tile on another asks for a reorder.
#pragma once

#include "app/ui/tile_canvas.h"

#include <QHash>
#include <QString>

#include <vector>

namespace kh::app {

inline constexpr const char* kPhotoMime = "application/x-kinhaven-photo-id";

struct PhotoTile {
    QString id;
    QString path;
    QString text;   // description, else caption, else title
    int people = 0; // tagged people who still exist
};

class GalleryGrid : public TileCanvas {
    Q_OBJECT
public:
    static constexpr int kMinTile = 150;
    explicit GalleryGrid(QWidget* parent = nullptr);
    void setTiles(std::vector<PhotoTile> tiles);
    const std::vector<PhotoTile>& tiles() const { return tiles_; }
    // The picture size asked of the thumbnail service for a tile (for tests and benchmarks).
    QSize pictureBox() const;

Q_SIGNALS:
    void openRequested(int index);
    void reorderRequested(const QString& draggedId, const QString& targetId);

protected:
    void paintTile(QPainter& painter, int index, const QRect& rect) override;
    void tileClicked(int index, const QPoint& inTile) override;
    QMimeData* dragData(int index) override;
    bool acceptsDrop(const QMimeData* data, int target) const override;
    void dropped(const QMimeData* data, int target) override;

private:
    void thumbnailReady(const QString& path);
    std::vector<PhotoTile> tiles_;
    QHash<QString, QList<int>> byPath_;
};

} // namespace kh::app
