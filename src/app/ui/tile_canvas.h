// A grid of painted tiles: as many columns as fit at the minimum tile width, tiles stretched to
// fill the row, only the tiles in view painted. It grows to the height of all its rows inside the
// page's scroll area, so thousands of items cost no widgets. Subclasses paint a tile, answer
// clicks, and may let tiles be dragged (onto each other or onto other widgets).
#pragma once

#include <QWidget>

class QMimeData;

namespace kh::app {

class TileCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TileCanvas(QWidget* parent = nullptr);

    // `tileHeight` 0 makes square tiles.
    void setMetrics(int minTileWidth, int tileHeight, int spacing);
    void setTileCount(int count);
    int tileCount() const { return count_; }
    int columns() const;
    QRect tileRect(int index) const;
    int tileAt(const QPoint& pos) const; // -1 between tiles
    // The tile being dragged and the tile a drag is over (-1 for none).
    int draggedTile() const { return dragged_; }
    int dropTarget() const { return dropTarget_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void dragBegan(int index);
    void dragEnded();

protected:
    virtual void paintTile(QPainter& painter, int index, const QRect& rect) = 0;
    virtual void tileClicked(int index, const QPoint& inTile) = 0;
    // The data a drag of the tile carries; none when it cannot be dragged.
    virtual QMimeData* dragData(int index) {
        Q_UNUSED(index)
        return nullptr;
    }
    // Whether a drag may be dropped on tile `target`, and what the drop does.
    virtual bool acceptsDrop(const QMimeData* data, int target) const {
        Q_UNUSED(data)
        Q_UNUSED(target)
        return false;
    }
    virtual void dropped(const QMimeData* data, int target) {
        Q_UNUSED(data)
        Q_UNUSED(target)
    }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int tileWidth() const;
    int rowsFor(int width) const;
    void setDropTarget(int target);
    int minWidth_ = 150;
    int tileHeight_ = 0;
    int spacing_ = 16;
    int count_ = 0;
    int pressed_ = -1;
    QPoint pressPos_;
    int dragged_ = -1;
    int dropTarget_ = -1;
};

} // namespace kh::app
