/*
 * Paints photo tiles on a TileCanvas, asking the shared ThumbnailService for each picture while
 * painting and repainting a tile when the service reports its path as ready. setTiles replaces the
 * tile list and rebuilds a path-to-indices map used for those repaints. A drag carries the tile's
 * id under kPhotoMime, and dropping it on a different tile emits reorderRequested with the dragged
 * and target ids; a click emits openRequested with the tile index. The tile under a drag gets a
 * thick outline drawn outside the clipped photo area.
 */
#include "app/records/gallery_grid.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"
#include "app/ui/thumbnail_service.h"

#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace kh::app {

namespace {
const QColor kOutline(0x28, 0x46, 0x6b);
} // namespace

GalleryGrid::GalleryGrid(QWidget* parent)
    : TileCanvas(parent) {
    setObjectName(QStringLiteral("galleryGrid"));
    setMetrics(kMinTile, 0, 12);
    setAcceptDrops(true);
    // Every finished thumbnail anywhere in the app reaches thumbnailReady, which filters by path.
    connect(&ThumbnailService::shared(), &ThumbnailService::ready, this, &GalleryGrid::thumbnailReady);
}

void GalleryGrid::setTiles(std::vector<PhotoTile> tiles) {
    tiles_ = std::move(tiles);
    byPath_.clear();
    // Several tiles can share one path, so each path keeps a list; e.g. tiles 2 and 5 showing the
    // same file give byPath_[path] = [2, 5] and both repaint.
    for (int i = 0; i < int(tiles_.size()); ++i)
        byPath_[tiles_[std::size_t(i)].path].append(i);
    // The tile count is set only after tiles_ and byPath_ are rebuilt, so paintTile always indexes
    // the new vector.
    setTileCount(int(tiles_.size()));
}

QSize GalleryGrid::pictureBox() const {
    // Rounded up to a step of 64 so a small change of width keeps the cached pictures.
    const qreal ratio = std::min<qreal>(2.0, devicePixelRatioF());
    const int side = ((int(tileRect(0).width() * ratio) + 63) / 64) * 64;
    return {side, side};
}

void GalleryGrid::thumbnailReady(const QString& path) {
    for (int index : byPath_.value(path))
        if (index < tileCount())
            update(tileRect(index));
}

void GalleryGrid::paintTile(QPainter& p, int index, const QRect& rect) {
    const ThemeTokens& t = tokens();
    const PhotoTile& tile = tiles_.at(std::size_t(index));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect), t.radius, t.radius);
    p.save();
    // Clipping to the rounded shape keeps the photo, placeholder and bottom strip inside the
    // tile's corners.
    p.setClipPath(shape);
    p.fillRect(rect, t.surface2);
    const std::optional<render::Picture> picture =
        ThumbnailService::shared().request(tile.path, pictureBox());
    if (picture && !picture->image.isNull()) {
        const QImage& image = picture->image;
        // The image is scaled to cover the tile, and the centre of that cover is mapped back to
        // source pixels; e.g. a 400x300 image in a 150x150 tile covers as 200x150, sx = sy = 2, so
        // the source rect is x 50, y 0, 300x300.
        const QSize cover = image.size().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        const double sx = double(image.width()) / cover.width();
        const double sy = double(image.height()) / cover.height();
        const QRectF from((cover.width() - rect.width()) / 2.0 * sx,
                          (cover.height() - rect.height()) / 2.0 * sy, rect.width() * sx, rect.height() * sy);
        p.drawImage(QRectF(rect), image, from);
    } else {
        // With no picture yet only the centred glyph is drawn; with a picture whose image is null,
        // the glyph moves up 11 px and the picture's problem text is written under the middle.
        const QPixmap glyph = iconPixmap(QStringLiteral("images"), t.textFaint, 30, devicePixelRatioF());
        p.drawPixmap(rect.center() - QPoint(15, picture ? 26 : 15), glyph);
        if (picture) {
            QFont font = p.font();
            font.setPixelSize(11);
            p.setFont(font);
            p.setPen(t.textSoft);
            p.drawText(rect.adjusted(10, rect.height() / 2 + 8, -10, -6), Qt::AlignHCenter | Qt::TextWordWrap,
                       render::problemText(picture->problem));
        }
    }
    // The strip is the bottom 41 px, shaded from clear to black at alpha 170 so white text stays
    // readable on any photo.
    if (!tile.text.isEmpty() || tile.people > 0) {
        const QRect strip(rect.left(), rect.bottom() - 40, rect.width(), 41);
        QLinearGradient shade(strip.topLeft(), strip.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 170));
        p.fillRect(strip, shade);
        QFont font = p.font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        p.setPen(Qt::white);
        int right = strip.right() - 8;
        // The people count sits at the right edge with the user icon before it, then the space
        // left for text shrinks by the count's width plus 22 px; e.g. a 7 px wide "3" moves the
        // text's right edge 29 px left.
        if (tile.people > 0) {
            const QString count = QString::number(tile.people);
            const int w = p.fontMetrics().horizontalAdvance(count);
            p.drawText(QRect(right - w, strip.bottom() - 22, w, 18), Qt::AlignVCenter, count);
            p.drawPixmap(right - w - 17, strip.bottom() - 21,
                         iconPixmap(QStringLiteral("user"), Qt::white, 14));
            right -= w + 22;
        }
        // The remaining width is given to the tile text, elided at the right when it does not fit.
        const QRect textBox(strip.left() + 8, strip.bottom() - 22, right - strip.left() - 8, 18);
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(tile.text, Qt::ElideRight, textBox.width()));
    }
    // Restoring first drops the rounded clip, so the drop outline below is not cut at the tile's
    // edges.
    p.restore();
    if (index == dropTarget()) {
        p.setPen(QPen(kOutline, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), t.radius, t.radius);
    }
}

void GalleryGrid::tileClicked(int index, const QPoint&) {
    Q_EMIT openRequested(index);
}

QMimeData* GalleryGrid::dragData(int index) {
    auto* data = new QMimeData;
    data->setData(QLatin1String(kPhotoMime), tiles_.at(std::size_t(index)).id.toUtf8());
    return data;
}

bool GalleryGrid::acceptsDrop(const QMimeData* data, int target) const {
    if (!data->hasFormat(QLatin1String(kPhotoMime)))
        return false;
    // A drop is accepted on empty space (target < 0) or on a tile whose id differs from the
    // dragged one, so a tile dropped on itself is refused.
    return target < 0 ||
           tiles_.at(std::size_t(target)).id != QString::fromUtf8(data->data(QLatin1String(kPhotoMime)));
}

void GalleryGrid::dropped(const QMimeData* data, int target) {
    Q_EMIT reorderRequested(QString::fromUtf8(data->data(QLatin1String(kPhotoMime))),
                            tiles_.at(std::size_t(target)).id);
}

} // namespace kh::app
