/*
 * Paints small widgets by hand with QPainter rather than through the style sheet, so each fill
 * comes from a colour held by the widget itself. Each starts from the current theme's accent, read
 * once at construction, and repaints when setColour changes it. FilledIconButton and SwatchButton
 * keep QToolButton's clicks, checking and focus but replace all of its drawing.
 */
#include "app/ui/painted.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>

namespace kh::app {

IconTile::IconTile(const QString& iconName, int size, QWidget* parent)
    : QWidget(parent)
    , iconName_(iconName)
    , colour_(tokens().accent) {
    setFixedSize(size, size);
}

void IconTile::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void IconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = colour_;
    // About 10% opacity, so the square is a faint wash of the same colour the icon is drawn in.
    tint.setAlphaF(0.102);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    // The icon is half the tile and centred: a 40 px tile gets a 20 px icon drawn at (10, 10).
    const int iconSize = width() / 2;
    p.drawPixmap((width() - iconSize) / 2, (height() - iconSize) / 2,
                 iconPixmap(iconName_, colour_, iconSize, devicePixelRatioF()));
}

Dot::Dot(int size, QWidget* parent)
    : QWidget(parent)
    , colour_(tokens().accent) {
    setFixedSize(size, size);
}

void Dot::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void Dot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawEllipse(QRectF(rect()));
}

FilledIconButton::FilledIconButton(int size, QWidget* parent)
    : QToolButton(parent)
    , colour_(tokens().accent) {
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
}

void FilledIconButton::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void FilledIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 px so the 2 px ring, which is stroked centred on the edge, stays inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(tokens().surface, 2));
    // Hover darkens the fill by a factor of 110 instead of switching to another colour.
    p.setBrush(underMouse() ? colour_.darker(110) : colour_);
    p.drawRoundedRect(box, 8, 8);
    if (hasFocus()) {
        p.setPen(QPen(tokens().accentText, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    }
    const QSize size = iconSize();
    // Only the icon is drawn; button text is never painted, since this replaces the whole paint of
    // the tool button.
    const QPixmap pixmap = icon().pixmap(size, devicePixelRatioF());
    p.drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2, pixmap);
}

SwatchButton::SwatchButton(const QColor& colour, int size, QWidget* parent)
    : QToolButton(parent)
    , colour_(colour) {
    setFixedSize(size, size);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

void SwatchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens& t = tokens();
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The checked ring wins over the focus ring; the 1.5 px inset leaves room for the 3 px pen.
    p.setPen(isChecked() ? QPen(t.text, 3) : hasFocus() ? QPen(t.accent, 2) : Qt::NoPen);
    p.setBrush(colour_);
    p.drawRoundedRect(box, 11, 11);
}

} // namespace kh::app
