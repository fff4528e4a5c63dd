/*
 * Builds a settings row from a painted switch beside a title and an optional description. The row,
 * not the switch, takes the mouse and the keyboard. A click released inside the row, or Space,
 * Return or Enter while it has focus, goes through flip. flip does nothing while the row is
 * disabled; otherwise it inverts the switch and emits toggled with the new state. setOn changes
 * the switch without emitting. Only the switch holds the on/off state; the row holds just whether
 * it is enabled, shown by a faded look and a forbidden cursor.
 */
#include "app/ui/toggle_row.h"

#include "app/ui/theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

namespace kh::app {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QWidget(parent) {
    // Fixed at 38 by 22 to match the track drawn in paintEvent and the size hint, so layouts never
    // stretch it.
    setFixedSize(38, 22);
    setAttribute(Qt::WA_TransparentForMouseEvents); // the row takes the clicks
}

void ToggleSwitch::setOn(bool on) {
    on_ = on;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(on_ ? QColor("#B85420") : QColor("#D8D2C8"));
    p.drawRoundedRect(QRectF(0, 0, 38, 22), 11, 11);
    p.setBrush(Qt::white);
    // The knob is 18 px across with a 2 px inset. When on it sits at 38 - 2 - 18 = 18, flush with
    // the right end; when off it sits at 2, on the left.
    const qreal x = on_ ? 38 - 2 - 18 : 2;
    p.drawEllipse(QRectF(x, 2, 18, 18));
}

ToggleRow::ToggleRow(const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("toggleRow"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 12, 2, 12);
    row->setSpacing(14);
    switch_ = new ToggleSwitch;
    row->addWidget(switch_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(title);
    title_->setObjectName(QStringLiteral("toggleTitle"));
    title_->setWordWrap(true);
    description_ = new QLabel(description);
    description_->setObjectName(QStringLiteral("toggleDescription"));
    description_->setWordWrap(true);
    // An empty description hides its label, so it adds no spacing under the title.
    description_->setVisible(!description.isEmpty());
    texts->addWidget(title_);
    texts->addWidget(description_);
    row->addLayout(texts, 1);
}

bool ToggleRow::isOn() const {
    return switch_->isOn();
}
void ToggleRow::setOn(bool on) {
    switch_->setOn(on);
}
QString ToggleRow::title() const {
    return title_->text();
}

void ToggleRow::setRowEnabled(bool enabled) {
    enabled_ = enabled;
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    if (enabled) {
        setGraphicsEffect(nullptr);
    } else {
        // A new effect is made on each disable. setGraphicsEffect deletes any effect it replaces,
        // so repeated calls do not pile effects up.
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.5);
        setGraphicsEffect(fade);
    }
}

void ToggleRow::flip() {
    // Guards clicks and keys alike; setOn still works on a disabled row.
    if (!enabled_)
        return;
    switch_->setOn(!switch_->isOn());
    Q_EMIT toggled(switch_->isOn());
}

void ToggleRow::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release inside the row counts, so pressing and then moving off the row before letting
    // go flips nothing.
    if (rect().contains(event->position().toPoint()))
        flip();
}

void ToggleRow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        flip();
        return;
    }
    // Other keys go to the base class, which leaves them to the parent widgets.
    QWidget::keyPressEvent(event);
}

void ToggleRow::paintEvent(QPaintEvent* event) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass draws no style sheet background unless it paints PE_Widget itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (hasFocus()) {
        // Keyboard focus ring around the switch.
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeController* theme = ThemeController::instance();
        // Falls back to a fixed colour when no theme controller exists.
        painter.setPen(QPen(theme ? theme->tokens().accent : QColor("#D3B26A"), 2));
        painter.setBrush(Qt::NoBrush);
        // The ring sits 2 px outside the switch's rectangle, with a radius 2 more than the track's
        // 11.
        painter.drawRoundedRect(QRectF(switch_->geometry()).adjusted(-2, -2, 2, 2), 13, 13);
    }
    QWidget::paintEvent(event);
}

} // namespace kh::app
