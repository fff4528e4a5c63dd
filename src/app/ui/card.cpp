/*
 * Card lays its content in a padded vertical layout and adds a title label only when a title is
 * given. ClickableCard turns a left-button release inside its rect, or Return, Enter or Space,
 * into clicked().
 */
#include "app/ui/card.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kh::app {

Card::Card(const QString& title, QWidget* parent)
    : QFrame(parent) {
    setProperty("card", true);
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(22, 18, 22, 20);
    body_->setSpacing(12);
    // titleLabel() stays null for an untitled card.
    if (!title.isEmpty()) {
        title_ = new QLabel(title);
        title_->setProperty("role", "cardTitle");
        body_->addWidget(title_);
    }
}

void Card::setPadding(int horizontal, int vertical) {
    body_->setContentsMargins(horizontal, vertical, horizontal, vertical);
}

ClickableCard::ClickableCard(QWidget* parent)
    : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ClickableCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Pressing on the card and releasing outside it sends nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ClickableCard::keyPressEvent(QKeyEvent* event) {
    // Keys other than the three activation keys go on to QFrame.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        Q_EMIT clicked();
    else
        QFrame::keyPressEvent(event);
}

} // namespace kh::app
