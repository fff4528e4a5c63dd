/*
 * Adds an application-wide event filter so that Return or Enter clicks the focused, enabled,
 * visible button; installKeyboardBehaviour installs it once.
 */
#include "app/ui/keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace kh::app {

bool ReturnPressesButtons::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the keypad carries KeypadModifier, which is masked out; Shift+Return and other
    // combinations pass through untouched.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->isEnabled() || !button->isVisible() || !button->hasFocus())
        return false;
    // Returning true consumes the key, so it does not also reach the button or trigger a dialog's
    // default button.
    button->animateClick();
    return true;
}

void installKeyboardBehaviour(QApplication& app) {
    static ReturnPressesButtons* filter = nullptr;
    if (filter)
        return;
    filter = new ReturnPressesButtons(&app);
    app.installEventFilter(filter);
}

} // namespace kh::app
