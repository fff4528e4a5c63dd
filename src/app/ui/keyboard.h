// Keyboard behaviour the whole window shares: Return and Enter press the focused button, as Space
// does (and as they do on the platforms the app is made for), not only in dialogs.
#pragma once

#include <QObject>

class QApplication;

namespace kh::app {

class ReturnPressesButtons : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the keyboard behaviour on the application (once).
void installKeyboardBehaviour(QApplication& app);

} // namespace kh::app
