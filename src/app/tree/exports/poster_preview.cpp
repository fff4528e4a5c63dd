/*
 * Paints the export poster. PosterPreview draws a framed card with the poster image fitted inside,
 * a paper-size badge and a quality badge, and a Zoom button whose click is passed on as
 * zoomRequested. PosterZoom is a dark overlay across its parent showing one image. It can be
 * zoomed with buttons or the wheel, dragged, reset, and closed with its close button or Escape.
 */
#include "app/tree/exports/poster_preview.h"

#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWheelEvent>

#include <algorithm>

namespace kh::app {

namespace {

// Largest rect with the image's aspect ratio that fits centred in box, e.g. 200 by 100 in a 100 by
// 100 box gives 100 by 50 placed 25 px down. An empty image gives an empty rect, so callers draw
// nothing.
QRectF fitted(const QSizeF& image, const QRectF& box) {
    if (image.isEmpty())
        return {};
    const double scale = std::min(box.width() / image.width(), box.height() / image.height());
    const QSizeF size = image * scale;
    return {box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
            size.height()};
}

// A pill 24 px high and 18 px wider than its text, with its left edge at `at`, or its right edge
// when alignRight. Empty text draws nothing, and the font stays set on the painter.
void badge(QPainter& p, const QPointF& at, bool alignRight, const QString& text, const QColor& ink) {
    if (text.isEmpty())
        return;
    QFont font = p.font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text) + 18, h = 24;
    const QRectF box(alignRight ? at.x() - w : at.x(), at.y(), w, h);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    p.fillPath(shape, QColor(255, 255, 255, 235));
    p.setPen(QPen(QColor(0, 0, 0, 30), 1));
    p.drawPath(shape);
    p.setPen(ink);
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

PosterPreview::PosterPreview(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("posterPreview"));
    setFixedHeight(kBoxHeight);
    setMinimumWidth(280);
    // A child placed at the bottom right by resizeEvent.
    zoom_ = new QPushButton(QStringLiteral("\u2922 ") + tr("Zoom"), this);
    zoom_->setObjectName(QStringLiteral("posterZoom"));
    zoom_->adjustSize();
    connect(zoom_, &QPushButton::clicked, this, &PosterPreview::zoomRequested);
}

void PosterPreview::setPoster(const QImage& image) {
    image_ = image;
    update();
}

void PosterPreview::setBadges(const QString& size, const QString& quality, const QColor& qualityColour) {
    size_ = size;
    quality_ = quality;
    qualityColour_ = qualityColour;
    update();
}

void PosterPreview::resizeEvent(QResizeEvent*) {
    zoom_->move(width() - zoom_->width() - 12, height() - zoom_->height() - 12);
}

void PosterPreview::paintEvent(QPaintEvent*) {
    const ThemeTokens& t = tokens();
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius, t.radius);
    p.fillPath(frame, t.surface2);
    p.setPen(t.border);
    p.drawPath(frame);
    // The two badges side by side when they fit, else the rating under the paper size.
    QFont badgeFont = font();
    badgeFont.setPixelSize(12);
    badgeFont.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(badgeFont);
    // Each badge adds 18 px to its text; the other 36 px are the two 12 px edges and a 12 px gap.
    const bool stacked =
        metrics.horizontalAdvance(size_) + metrics.horizontalAdvance(quality_) + 36 + 36 > width();
    // The image area starts below one badge row, or two when stacked, and ends 52 px above the
    // bottom, clear of the Zoom button.
    const QRectF target = fitted(image_.size(), QRectF(rect()).adjusted(16, stacked ? 76 : 44, -16, -52));
    if (!target.isEmpty()) {
        p.fillRect(target.translated(0, 3), QColor(0, 0, 0, 40)); // a soft drop under the paper
        p.drawImage(target, image_);
    }
    badge(p, {12, 12}, false, size_, QColor(0x1f, 0x1d, 0x18));
    if (stacked)
        badge(p, {12, 42}, false, quality_, qualityColour_);
    else
        badge(p, {width() - 12.0, 12}, true, quality_, qualityColour_);
}

PosterZoom::PosterZoom(const QImage& image, QWidget* parent)
    : QWidget(parent)
    , image_(image) {
    setObjectName(QStringLiteral("posterZoomOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    // Covers the parent's area as it is at construction.
    setGeometry(parent->rect());
    bar_ = new QWidget(this);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString& label, const char* name, auto fn) {
        auto* button = new QPushButton(label);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, fn);
        row->addWidget(button);
    };
    add(QStringLiteral("\u2212"), "zoomOut", [this] { zoomBy(1 / 1.3); });
    add(tr("Reset"), "zoomReset", [this] { reset(); });
    add(QStringLiteral("+"), "zoomIn", [this] { zoomBy(1.3); });
    add(QStringLiteral("\u00d7"), "zoomClose", [this] { deleteLater(); });
    bar_->adjustSize();
    show();
    raise();
    // Focus lets Escape reach keyPressEvent.
    setFocus();
}

void PosterZoom::zoomBy(double factor) {
    // Kept between half and eight times the fitted size; at 8, zooming in again stays at 8.
    zoom_ = std::clamp(zoom_ * factor, 0.5, 8.0);
    update();
}

void PosterZoom::reset() {
    zoom_ = 1;
    offset_ = {};
    update();
}

void PosterZoom::resizeEvent(QResizeEvent*) {
    bar_->move(width() - bar_->width() - 20, 20);
}

void PosterZoom::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), QColor(8, 12, 20, 235));
    if (image_.isNull())
        return;
    // At zoom 1 the image fills at most 82% of the overlay each way; zoom scales that, and the
    // drag offset moves its centre.
    const QRectF base = fitted(image_.size(), QRectF(0, 0, width() * 0.82, height() * 0.82));
    const QSizeF size = base.size() * zoom_;
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + offset_;
    p.drawImage(
        QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()),
        image_);
}

void PosterZoom::wheelEvent(QWheelEvent* event) {
    // Only the direction counts: each wheel event zooms by 1.15 either way, whatever its distance.
    zoomBy(event->angleDelta().y() > 0 ? 1.15 : 1 / 1.15);
    event->accept();
}

void PosterZoom::mousePressEvent(QMouseEvent* event) {
    // Stores the press point relative to the current offset, so a drag moves the image by exactly
    // the mouse travel: offset (10, 0), a press at (100, 100) and a move to (130, 100) give offset
    // (40, 0).
    dragFrom_ = event->position() - offset_;
}

void PosterZoom::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        offset_ = event->position() - dragFrom_;
        update();
    }
}

void PosterZoom::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // only the overlay closes, not the wizard under it
        deleteLater();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kh::app
