/*
 * Builds a message-and-two-button dialog: Cancel only dismisses, while confirm records the answer,
 * sends confirmed and then dismisses. ask wraps this so a callback learns the answer from the
 * closed signal, whatever closed the dialog.
 */
#include "app/ui/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

ConfirmDialog::ConfirmDialog(QWidget* host, const QString& title, const QString& message,
                             const QString& confirmLabel)
    : ModalDialog(host, title) {
    auto* text = new QLabel(message);
    text->setWordWrap(true);
    text->setProperty("tone", "soft");
    body()->addWidget(text);

    cancel_ = new QPushButton(tr("Cancel"));
    // An empty label falls back to "Confirm".
    confirm_ = new QPushButton(confirmLabel.isEmpty() ? tr("Confirm") : confirmLabel);
    confirm_->setProperty("variant", "danger");
    confirm_->setDefault(true);
    footer()->addWidget(cancel_);
    footer()->addWidget(confirm_);
    connect(cancel_, &QPushButton::clicked, this, &ModalDialog::dismiss);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        // answered_ is set before dismiss, so the closed handler in ask already sees true.
        answered_ = true;
        Q_EMIT confirmed();
        dismiss();
    });
}

ConfirmDialog* ConfirmDialog::ask(QWidget* host, const QString& title, const QString& message,
                                  std::function<void(bool)> answer, const QString& confirmLabel) {
    auto* dialog = new ConfirmDialog(host, title, message, confirmLabel);
    // The callback hangs on closed, so every way of closing reports answered_ as it stands; a null
    // answer is skipped.
    connect(dialog, &ModalDialog::closed, dialog, [dialog, answer] {
        if (answer)
            answer(dialog->answered_);
    });
    dialog->open();
    return dialog;
}

} // namespace kh::app
