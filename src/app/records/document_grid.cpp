/*
 * Paints the Documents view's cards on a TileCanvas instead of building widgets. setCards stores
 * the cards and indexes them by file path. Thumbnails come from the shared ThumbnailService, and
 * its ready signal repaints just the tiles showing that path. zoneRect fixes where the thumbnail,
 * Edit and Remove sit inside a card, and both paintTile and tileClicked use it, so what is drawn
 * and what is hit always match. Dragging a card hands out its id under kDocumentMime.
 */
#include "app/records/document_grid.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"
#include "app/ui/thumbnail_service.h"
#include "core/util/file_names.h"

#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace kh::app {

namespace {

// Inner padding of a card, also the gap kept to the right of the Remove button and before the last
// tag chip.
constexpr int kPad = 14;
constexpr int kDescriptionShown = 110;

// Starts from the widget's own font so the family follows the theme, then sets a pixel size, which
// does not depend on screen DPI, and a numeric weight such as 700 for bold.
QFont fontOf(const QWidget* widget, int pixelSize, int weight) {
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// A small rounded label at `at`; answers its width.
int drawPill(QPainter& p, const QPoint& at, const QString& text, const QColor& fill, const QColor& ink,
             const QFont& font) {
    p.setFont(font);
    // The 14 pixels give 7 of padding on each side; a radius of 10 on a 20-high box makes fully
    // rounded ends.
    const int w = p.fontMetrics().horizontalAdvance(text) + 14;
    const QRect r(at, QSize(w, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 10, 10);
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, text);
    return w;
}

// The image scaled to cover `box`, cropped at the top (pages) or the centre (pictures).
void drawCover(QPainter& p, const QImage& image, const QRect& box, bool anchorTop) {
    // The size is scaled up or down until both sides cover the box, then mapped back to image
    // pixels. For example, a 1000×500 image and a 400×152 box scale to 400×200. sx and sy are both
    // 2.5, and centring gives offY 24, so the source is (0, 60, 1000, 380). With anchorTop, offY
    // is 0 and the top of a page stays visible.
    const QSize scaled = image.size().scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    QRect source(QPoint(0, 0), box.size());
    const double sx = double(image.width()) / scaled.width();
    const double sy = double(image.height()) / scaled.height();
    const int offX = (scaled.width() - box.width()) / 2;
    const int offY = anchorTop ? 0 : (scaled.height() - box.height()) / 2;
    const QRectF from(offX * sx, offY * sy, box.width() * sx, box.height() * sy);
    p.drawImage(QRectF(box), image, from);
    Q_UNUSED(source)
}

} // namespace

// The check runs on the lower-cased extension, but the fallback uppercases the original, so "Tiff"
// shows "TIFF" and an empty extension shows an empty badge.
QString typeBadge(const QString& ext) {
    const QString lower = ext.toLower();
    if (util::isImageExt(lower.toStdString()))
        return QObject::tr("Photo");
    if (lower == u"pdf")
        return QStringLiteral("PDF");
    return ext.toUpper();
}

QString shortDescription(const QString& text) {
    // The length is measured in UTF-16 code units. The ellipsis is added only when something was
    // actually cut.
    return text.size() > kDescriptionShown ? text.left(kDescriptionShown) + QStringLiteral("\u2026") : text;
}

DocumentGrid::DocumentGrid(QWidget* parent)
    : TileCanvas(parent) {
    setObjectName(QStringLiteral("documentGrid"));
    // Fixed card height with a minimum width; the 16 is passed on to TileCanvas with the two card
    // metrics.
    setMetrics(kMinCardWidth, kCardHeight, 16);
    connect(&ThumbnailService::shared(), &ThumbnailService::ready, this, &DocumentGrid::thumbnailReady);
}

void DocumentGrid::setCards(std::vector<DocumentCard> cards) {
    cards_ = std::move(cards);
    byPath_.clear();
    // One path can back several cards, so each path keeps a list of every index showing it.
    for (int i = 0; i < int(cards_.size()); ++i)
        byPath_[cards_[i].path].append(i);
    setTileCount(int(cards_.size()));
}

void DocumentGrid::thumbnailReady(const QString& path) {
    // Indices are compared with tileCount, so an index from a list being replaced never makes the
    // grid paint past its tiles.
    for (int index : byPath_.value(path))
        if (index < tileCount())
            update(tileRect(index));
}

QRect DocumentGrid::zoneRect(Zone zone, const QRect& card) {
    const int bodyTop = card.top() + kThumbHeight;
    switch (zone) {
    case Zone::Thumbnail:
        return {card.left(), card.top(), card.width(), kThumbHeight};
    case Zone::Remove:
        // Measured from the card's right edge: for a card from x 0 to 231, Remove spans x 155–216
        // and Edit x 105–148, both 12 pixels below the thumbnail.
        return {card.right() - kPad - 62, bodyTop + 12, 62, 26};
    case Zone::Edit:
        return {card.right() - kPad - 62 - 6 - 44, bodyTop + 12, 44, 26};
    case Zone::None:
        break;
    }
    return {};
}

// Pages are drawn 420 wide; pictures are decoded to cover the area at the screen's pixel ratio.
QSize DocumentGrid::thumbBox(const QRect& card) const {
    // The ratio is capped at 2 to bound decode size, and the width never drops below 420. At ratio
    // 1.5 a 300-wide card asks for 450×228, and a 200-wide card at ratio 1 asks for 420×152.
    const qreal ratio = std::min<qreal>(2.0, devicePixelRatioF());
    return {std::max(420, int(card.width() * ratio)), int(kThumbHeight * ratio)};
}

QString DocumentGrid::problemOf(int index) const {
    const DocumentCard& card = cards_.at(std::size_t(index));
    // Uses the same box as paintTile so it asks for the same picture the card draws.
    auto picture = ThumbnailService::shared().request(card.path, thumbBox(tileRect(index)));
    return picture ? render::problemText(picture->problem) : QString();
}

void DocumentGrid::paintTile(QPainter& p, int index, const QRect& rect) {
    const ThemeTokens& t = tokens();
    const DocumentCard& card = cards_.at(std::size_t(index));
    // Inset by half a pixel so the 1-pixel border falls on whole pixels instead of blurring across
    // two.
    const QRectF outer = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outer, t.radius + 2, t.radius + 2);
    p.setPen(QPen(t.border, 1));
    p.setBrush(t.surface);
    p.drawPath(shape);

    // Thumbnail, clipped to the card's rounded top.
    const QRect thumb = zoneRect(Zone::Thumbnail, rect);
    p.save();
    // Clipping to the card's rounded shape makes the thumbnail follow the top corners;
    // save/restore drops the clip before the rest is drawn.
    p.setClipPath(shape);
    p.fillRect(thumb, t.surface2);
    const std::optional<render::Picture> picture =
        ThumbnailService::shared().request(card.path, thumbBox(rect));
    if (picture && !picture->image.isNull()) {
        drawCover(p, picture->image, thumb, card.ext.toLower() == u"pdf");
    } else {
        const QPixmap glyph = iconPixmap(QStringLiteral("file-text"), t.textFaint, 34, devicePixelRatioF());
        // The 34-pixel glyph is centred horizontally by its half width. It sits 8 pixels higher
        // when a picture result exists, leaving room for the problem text under the extension
        // label.
        const QPoint centre = thumb.center() - QPoint(17, picture ? 28 : 20);
        p.drawPixmap(centre, glyph);
        p.setFont(fontOf(this, 11, 700));
        p.setPen(t.textFaint);
        p.drawText(QRect(thumb.left(), centre.y() + 38, thumb.width(), 16), Qt::AlignCenter,
                   card.ext.isEmpty() ? tr("FILE") : card.ext.toUpper());
        if (picture && picture->problem != render::PictureProblem::None) {
            p.setFont(fontOf(this, 12, 600));
            // A missing file is shown in the danger colour; any other problem uses the softer text
            // colour.
            p.setPen(picture->problem == render::PictureProblem::Missing ? t.danger : t.textSoft);
            p.drawText(QRect(thumb.left() + 10, centre.y() + 56, thumb.width() - 20, 34),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                       render::problemText(picture->problem));
        }
    }
    p.restore();
    p.setPen(QPen(t.border, 1));
    p.drawLine(thumb.bottomLeft() + QPoint(1, 1), thumb.bottomRight() + QPoint(-1, 1));

    // Badges over the thumbnail.
    const QFont badgeFont = fontOf(this, 11, 700);
    int x = thumb.left() + 10;
    // Each badge advances x by its width plus a 6-pixel gap, so "Translated" follows the type
    // badge on the same line.
    x += drawPill(p, {x, thumb.top() + 10}, typeBadge(card.ext), QColor(19, 40, 74, 220), Qt::white,
                  badgeFont) +
         6;
    if (card.translated)
        drawPill(p, {x, thumb.top() + 10}, tr("Translated"), t.ok, Qt::white, badgeFont);

    // Body: title and date on the left, Edit and Remove on the right.
    const QRect edit = zoneRect(Zone::Edit, rect);
    const QRect remove = zoneRect(Zone::Remove, rect);
    // Title and date stop 8 pixels short of the Edit button, and the title is elided to that width
    // so it never runs under the buttons.
    const int textRight = edit.left() - 8;
    const int left = rect.left() + kPad;
    int y = thumb.bottom() + 12;
    p.setFont(fontOf(this, 14, 700));
    p.setPen(t.text);
    p.drawText(QRect(left, y, textRight - left, 20), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(card.title, Qt::ElideRight, textRight - left));
    p.setFont(fontOf(this, 12, 400));
    p.setPen(t.textFaint);
    p.drawText(QRect(left, y + 20, textRight - left, 18), Qt::AlignLeft | Qt::AlignVCenter, card.added);
    for (const auto& [zone, label, ink] :
         {std::tuple{edit, tr("Edit"), t.textSoft}, std::tuple{remove, tr("Remove"), t.danger}}) {
        p.setPen(QPen(t.border, 1));
        p.setBrush(t.surface);
        p.drawRoundedRect(QRectF(zone).adjusted(0.5, 0.5, -0.5, -0.5), t.radiusSm, t.radiusSm);
        p.setFont(fontOf(this, 12, 600));
        p.setPen(ink);
        p.drawText(zone, Qt::AlignCenter, label);
    }
    // 46 covers the 20-high title, the 18-high date and the gap before the description.
    y += 46;

    // Description, two lines at most.
    if (!card.description.isEmpty()) {
        p.setFont(fontOf(this, 12, 400));
        p.setPen(t.textSoft);
        const QRect box(left, y, rect.width() - 2 * kPad, 34);
        QString text = shortDescription(card.description);
        const QFontMetrics fm = p.fontMetrics();
        // When the wrapped text needs more than the 34-pixel box (about two lines), it is elided
        // to two line widths less four average characters. This is a rough two-line limit that
        // leaves room for the ellipsis to show.
        if (fm.boundingRect(box, Qt::TextWordWrap, text).height() > box.height())
            text = fm.elidedText(text, Qt::ElideRight, box.width() * 2 - fm.averageCharWidth() * 4);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    y += 40;

    // Folder tag and tags, on one line, as many as fit.
    const QFont tagFont = fontOf(this, 11, 600);
    x = left;
    QStringList chips;
    if (!card.folder.isEmpty())
        chips << card.folder;
    chips << card.tags;
    // Chips stop at the first one that does not fit, so later tags are skipped even if they are
    // shorter; the width test repeats drawPill's text width plus 14.
    for (int i = 0; i < chips.size(); ++i) {
        p.setFont(tagFont);
        // Only the first chip can be the folder, and only when the card has one; otherwise the
        // first chip is a tag.
        const bool folder = i == 0 && !card.folder.isEmpty();
        const QString text = folder ? QStringLiteral("\u25a4 ") + chips[i] : chips[i];
        const int w = p.fontMetrics().horizontalAdvance(text) + 14;
        if (x + w > rect.right() - kPad)
            break;
        x += drawPill(p, {x, y}, text, folder ? t.accentSoft : t.surface2, folder ? t.text : t.textSoft,
                      tagFont) +
             6;
    }
}

void DocumentGrid::tileClicked(int index, const QPoint& inTile) {
    // inTile is relative to the tile, so the zones are worked out on a card rectangle placed at
    // the origin; a click on the title or tags matches no zone and does nothing.
    const QRect card(QPoint(0, 0), tileRect(index).size());
    const QString id = cards_.at(std::size_t(index)).id;
    if (zoneRect(Zone::Edit, card).contains(inTile))
        Q_EMIT editRequested(id);
    else if (zoneRect(Zone::Remove, card).contains(inTile))
        Q_EMIT removeRequested(id);
    else if (zoneRect(Zone::Thumbnail, card).contains(inTile))
        Q_EMIT openRequested(id);
}

QMimeData* DocumentGrid::dragData(int index) {
    auto* data = new QMimeData;
    const QString id = cards_.at(std::size_t(index)).id;
    // Only the id travels in the drag, as UTF-8 bytes under the private MIME type, so a drop
    // target must look the record up again.
    data->setData(QLatin1String(kDocumentMime), id.toUtf8());
    return data;
}

} // namespace kh::app
