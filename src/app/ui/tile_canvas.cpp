/*
 * Lays out a count of tiles in a grid of equal columns and handles clicks, drags and drops on them
 * by tile index. The column count and tile size are computed from the current width, the smallest
 * tile width and the spacing; `tileRect` and `tileAt` convert between indices and positions. The
 * canvas calls `paintTile`, `tileClicked`, `dragData`, `acceptsDrop` and `dropped` for the
 * per-tile work. `pressed_`, `dragged_` and `dropTarget_` hold tile indices, with -1 meaning none.
 */
#include "app/ui/tile_canvas.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace kh::app {

TileCanvas::TileCanvas(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMouseTracking(false);
}

// A minimum width below 1 is raised to 1 so the column divisions never divide by zero.
void TileCanvas::setMetrics(int minTileWidth, int tileHeight, int spacing) {
    minWidth_ = std::max(1, minTileWidth);
    tileHeight_ = tileHeight;
    spacing_ = spacing;
    updateGeometry();
    update();
}

void TileCanvas::setTileCount(int count) {
    count_ = std::max(0, count);
    // Old indices may not exist under the new count, so press, drag and drop state is cleared.
    dragged_ = dropTarget_ = pressed_ = -1;
    // The minimum height grows with the rows, so a scroll area holding the canvas can scroll
    // through all of them.
    setMinimumHeight(heightForWidth(width()));
    updateGeometry();
    update();
}

// Width 500, spacing 10, smallest tile 150: (500 + 10) / (150 + 10) = 3 columns, each (500 - 20) /
// 3 = 160 wide.
int TileCanvas::columns() const {
    return std::max(1, (width() + spacing_) / (minWidth_ + spacing_));
}

int TileCanvas::tileWidth() const {
    const int cols = columns();
    return std::max(1, (width() - spacing_ * (cols - 1)) / cols);
}

int TileCanvas::rowsFor(int width) const {
    const int cols = std::max(1, (width + spacing_) / (minWidth_ + spacing_));
    return (count_ + cols - 1) / cols;
}

// Repeats the column arithmetic for a given width instead of the current one. With 7 tiles at
// width 500, spacing 10 and tile height 0 (square tiles): 3 rows of 160, so 3 * 160 + 2 * 10 =
// 500.
int TileCanvas::heightForWidth(int width) const {
    const int rows = rowsFor(width);
    if (rows == 0)
        return 0;
    const int cols = std::max(1, (width + spacing_) / (minWidth_ + spacing_));
    const int tileW = std::max(1, (width - spacing_ * (cols - 1)) / cols);
    const int tileH = tileHeight_ > 0 ? tileHeight_ : tileW;
    return rows * tileH + (rows - 1) * spacing_;
}

// Before the canvas has a width, the height is computed for three smallest tiles and two gaps.
QSize TileCanvas::sizeHint() const {
    return {minWidth_ * 3 + spacing_ * 2,
            heightForWidth(width() > 0 ? width() : minWidth_ * 3 + spacing_ * 2)};
}

QRect TileCanvas::tileRect(int index) const {
    const int cols = columns();
    const int w = tileWidth();
    const int h = tileHeight_ > 0 ? tileHeight_ : w;
    const int row = index / cols;
    const int col = index % cols;
    return {col * (w + spacing_), row * (h + spacing_), w, h};
}

// Position (165, 0) at the widths above gives column 165 / 170 = 0, but tile 0 ends at x = 159, so
// the `contains` test returns -1 for points in the gaps between tiles.
int TileCanvas::tileAt(const QPoint& pos) const {
    const int cols = columns();
    const int w = tileWidth();
    const int h = tileHeight_ > 0 ? tileHeight_ : w;
    if (pos.x() < 0 || pos.y() < 0)
        return -1;
    const int col = pos.x() / (w + spacing_);
    const int row = pos.y() / (h + spacing_);
    if (col >= cols)
        return -1;
    const int index = row * cols + col;
    return index < count_ && tileRect(index).contains(pos) ? index : -1;
}

void TileCanvas::paintEvent(QPaintEvent* event) {
    if (count_ == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect exposed = event->rect();
    const int cols = columns();
    const int h = tileHeight_ > 0 ? tileHeight_ : tileWidth();
    // Only rows that overlap the exposed rectangle are visited.
    const int firstRow = std::max(0, exposed.top() / (h + spacing_));
    const int lastRow = exposed.bottom() / (h + spacing_);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < cols; ++col) {
            const int index = row * cols + col;
            // Indices only grow from here, so the first index past the count ends all painting.
            if (index >= count_)
                return;
            const QRect rect = tileRect(index);
            if (!rect.intersects(exposed))
                continue;
            painter.save();
            if (index == dragged_)
                painter.setOpacity(0.4);
            paintTile(painter, index, rect);
            painter.restore();
        }
}

void TileCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int needed = heightForWidth(width());
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

void TileCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = tileAt(event->position().toPoint());
        pressPos_ = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void TileCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    QMimeData* data = dragData(pressed_);
    if (!data)
        return;
    dragged_ = pressed_;
    pressed_ = -1;
    update(tileRect(dragged_));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    Q_EMIT dragBegan(dragged_);
    // `exec` blocks until the drag ends. The tile count may change meanwhile, and with it
    // `dragged_`, so the index is checked again afterwards.
    drag->exec(Qt::MoveAction);
    if (dragged_ >= 0 && dragged_ < count_)
        update(tileRect(dragged_));
    dragged_ = -1;
    setDropTarget(-1);
    Q_EMIT dragEnded();
}

void TileCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // A click needs press and release on the same tile; the position passed on is relative to that
    // tile's top-left corner.
    if (event->button() == Qt::LeftButton && pressed_ >= 0 && tileAt(pos) == pressed_) {
        const int index = pressed_;
        pressed_ = -1;
        tileClicked(index, pos - tileRect(index).topLeft());
        return;
    }
    pressed_ = -1;
    QWidget::mouseReleaseEvent(event);
}

// Repaints the old and the new target with a 3-pixel margin, so a mark drawn just outside the tile
// is repainted too.
void TileCanvas::setDropTarget(int target) {
    if (target == dropTarget_)
        return;
    if (dropTarget_ >= 0 && dropTarget_ < count_)
        update(tileRect(dropTarget_).adjusted(-3, -3, 3, 3));
    dropTarget_ = target;
    if (dropTarget_ >= 0)
        update(tileRect(dropTarget_).adjusted(-3, -3, 3, 3));
}

void TileCanvas::dragEnterEvent(QDragEnterEvent* event) {
    // On entry no tile is known yet, so -1 asks whether the data is accepted anywhere on the
    // canvas.
    if (acceptsDrop(event->mimeData(), -1))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TileCanvas::dragMoveEvent(QDragMoveEvent* event) {
    const int target = tileAt(event->position().toPoint());
    if (target >= 0 && acceptsDrop(event->mimeData(), target)) {
        setDropTarget(target);
        event->acceptProposedAction();
    } else {
        setDropTarget(-1);
        event->ignore();
    }
}

void TileCanvas::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropTarget(-1);
    QWidget::dragLeaveEvent(event);
}

void TileCanvas::dropEvent(QDropEvent* event) {
    const int target = tileAt(event->position().toPoint());
    setDropTarget(-1);
    // The point is checked again here, because the drop can land outside any tile or on one that
    // refuses the data.
    if (target < 0 || !acceptsDrop(event->mimeData(), target)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dropped(event->mimeData(), target);
}

} // namespace kh::app
