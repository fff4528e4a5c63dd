// Minimap painting and its drag and wheel.
#include "app/tree/chart_minimap.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kh::app::chart {

namespace {
// Margin between the widget's edge and the area the cards are fitted into.
constexpr double kPad = 8;
constexpr double kMinFrame = 8; // the smallest frame drawn round the part in view
} // namespace

Minimap::Minimap(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("chartMinimap"));
    setAccessibleName(tr("Minimap"));
    setToolTip(tr("Minimap: drag to move around the tree, scroll to zoom"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(200, 150);
}

// The bounds are the union of all card rectangles; an empty list leaves them null, and rescale
// then falls back to a fixed rectangle.
void Minimap::setCards(std::vector<MinimapCard> cards) {
    cards_ = std::move(cards);
    bounds_ = QRectF();
    for (const auto& c : cards_)
        bounds_ = bounds_.isNull() ? c.rect : bounds_.united(c.rect);
    rescale();
}

void Minimap::setViewRect(const QRectF& sceneRect) {
    // An unchanged view rectangle causes no repaint.
    if (sceneRect == view_)
        return;
    view_ = sceneRect;
    update();
}

// One scale for both axes fits the bounds into the padded area, and the offset centres them. For
// example, a 200×150 widget leaves 184×134; bounds of 1000×400 give min(0.184, 0.335) = 0.184, so
// the width fills. The cards are painted into the cache here, once per card list or size, so
// paintEvent only copies the image.
void Minimap::rescale() {
    const QRectF area = QRectF(rect()).adjusted(kPad, kPad, -kPad, -kPad);
    const QRectF b = bounds_.isNull() ? QRectF(0, 0, 170, 152) : bounds_;
    // Clamping the divisor to 1 keeps a zero-width or zero-height bounds (one thin card) from
    // dividing by zero.
    scale_ = std::min(area.width() / std::max(1.0, b.width()), area.height() / std::max(1.0, b.height()));
    offset_ = area.center() - b.center() * scale_;
    const qreal dpr = devicePixelRatioF();
    // The cache is sized in device pixels and tagged with the ratio, so it stays sharp on
    // high-density screens.
    cache_ = QImage((size() * dpr), QImage::Format_ARGB32_Premultiplied);
    cache_.setDevicePixelRatio(dpr);
    cache_.fill(Qt::transparent);
    QPainter p(&cache_);
    for (const auto& c : cards_) {
        QRectF r = sceneToMap(c.rect);
        // Keep every card visible, however large the tree.
        r.setWidth(std::max(1.0, r.width()));
        r.setHeight(std::max(1.0, r.height()));
        p.fillRect(r, c.colour);
    }
    update();
}

QRectF Minimap::sceneToMap(const QRectF& scene) const {
    return {scene.topLeft() * scale_ + offset_, scene.size() * scale_};
}

// The inverse of sceneToMap, used to turn a click into the scene point to centre on.
QPointF Minimap::mapToScene(QPointF point) const {
    return (point - offset_) / scale_;
}

void Minimap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on whole pixels instead of blurring it across
    // two.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(frame, kRadius, kRadius);
    p.fillPath(clip, QColor(QString::fromLatin1(kBackground)));
    p.setClipPath(clip);
    p.drawImage(QPointF(0, 0), cache_);
    if (!view_.isNull()) {
        // Fade the cards outside the part in view into the panel's own colour (a grey wash would read as
        // the chart showing through); on a very wide tree that part is still shown as a frame big
        // enough to see and grab.
        QRectF shown = sceneToMap(view_);
        const QPointF centre = shown.center();
        shown.setSize(shown.size().expandedTo(QSizeF(kMinFrame, kMinFrame)));
        shown.moveCenter(centre);
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath inside;
        inside.addRect(shown);
        QColor fade(QString::fromLatin1(kBackground));
        fade.setAlpha(150);
        p.fillPath(outside.subtracted(inside), fade);
        p.setPen(QPen(QColor(QString::fromLatin1(kBorder)).darker(160), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(shown);
    }
    // Clipping is turned off so the border is drawn whole instead of being half cut away by the
    // clip path.
    p.setClipping(false);
    p.setPen(QPen(QColor(QString::fromLatin1(kBorder)), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, kRadius, kRadius);
}

void Minimap::resizeEvent(QResizeEvent*) {
    rescale();
}

void Minimap::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT centreRequested(mapToScene(event->position()));
}

void Minimap::mouseMoveEvent(QMouseEvent* event) {
    // A move only centres while the left button is held, so the press and the drag after it both
    // keep steering the view.
    if (event->buttons() & Qt::LeftButton)
        Q_EMIT centreRequested(mapToScene(event->position()));
}

void Minimap::wheelEvent(QWheelEvent* event) {
    // A wheel notch is 120 units, so each notch zooms by 1.2; two notches up give 1.44 and one
    // down gives about 0.83.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        Q_EMIT zoomRequested(std::pow(1.2, steps));
    // The event is accepted even when the step is zero, so the wheel never scrolls a parent
    // widget.
    event->accept();
}

} // namespace kh::app::chart
