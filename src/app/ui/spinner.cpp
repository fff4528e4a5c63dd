/*
 * Draws a fixed track circle and a 100° accent arc turned by a timer that runs only while the
 * widget is shown, with the light tokens when no theme controller exists.
 */
#include "app/ui/spinner.h"

#include "app/ui/theme.h"

#include <QPainter>

namespace kh::app {

Spinner::Spinner(int size, QWidget* parent)
    : QWidget(parent)
    , size_(size) {
    setFixedSize(size, size);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // 8° every 16 ms: a full turn takes 45 ticks, 720 ms.
        angle_ = (angle_ + 8) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeController* theme = ThemeController::instance();
    const ThemeTokens& t = theme ? theme->tokens() : ThemeTokens::light();
    const qreal pen = std::max(2.0, size_ / 9.0);
    const QRectF box = QRectF(0, 0, size_, size_).adjusted(pen, pen, -pen, -pen);
    p.setPen(QPen(t.surface3, pen));
    p.drawEllipse(box);
    p.setPen(QPen(t.accent, pen, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree; the negative start turns the arc clockwise as angle_
    // grows.
    p.drawArc(box, -angle_ * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent*) {
    timer_.start();
}
void Spinner::hideEvent(QHideEvent*) {
    timer_.stop();
}

} // namespace kh::app
