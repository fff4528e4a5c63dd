/*
 * Builds a titled popup frame whose caller fills body() and then calls openUnder. openUnder sends
 * aboutToOpen first, so listeners can refill the body before the size is measured. Escape closes
 * the popup, and every hide, whatever caused it, sends closed.
 */
#include "app/tree/tree_menu.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace kh::app {

// Qt::Popup makes the frame its own top-level window, which Qt closes on a click outside it.
TreeMenu::TreeMenu(const QString& title, int width, QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("treeMenu"));
    setAttribute(Qt::WA_StyledBackground);
    setAccessibleName(title);
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(10);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("treeMenuTitle"));
    heading->setWordWrap(true);
    column->addWidget(heading);
    body_ = new QVBoxLayout;
    body_->setSpacing(8);
    column->addLayout(body_);
}

void TreeMenu::openUnder(QWidget* button) {
    Q_EMIT aboutToOpen();
    // adjustSize runs after aboutToOpen, so width() below matches the refilled contents.
    adjustSize();
    QPoint at = button->mapToGlobal(QPoint(0, button->height() + 6));
    // Keep the menu on the screen the button is on.
    if (const QScreen* screen = button->screen()) {
        const QRect area = screen->availableGeometry();
        // The upper bound is kept at least area.left() so std::clamp gets lo <= hi when the menu
        // is wider than the screen, which puts the menu at the screen's left edge; e.g. on a
        // 0..1919 screen a 320-wide menu can start no later than x=1599.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    }
    move(at);
    show();
    setFocus(Qt::PopupFocusReason);
}

void TreeMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TreeMenu::hideEvent(QHideEvent* event) {
    // closed fires after the base handler, for Escape, an outside click or any other hide.
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

} // namespace kh::app
