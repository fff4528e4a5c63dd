// A question with "Cancel" and a danger-styled confirm button; Cancel, Escape and the backdrop cancel.
#pragma once

#include "app/ui/modal_dialog.h"

#include <functional>

class QPushButton;

namespace kh::app {

class ConfirmDialog : public ModalDialog {
    Q_OBJECT
public:
    ConfirmDialog(QWidget* host, const QString& title, const QString& message,
                  const QString& confirmLabel = QString());

    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Opens a confirm dialog and calls `answer` once with true (confirmed) or false (cancelled).
    static ConfirmDialog* ask(QWidget* host, const QString& title, const QString& message,
                              std::function<void(bool)> answer, const QString& confirmLabel = QString());

Q_SIGNALS:
    void confirmed();

private:
    QPushButton* confirm_;
    QPushButton* cancel_;
    bool answered_ = false;
};

} // namespace kh::app
