/*
 * Builds a modal dialog that asks for one name and emits accepted with the trimmed text. The
 * confirm button and Enter share one handler.
 */
#include "app/records/name_dialog.h"

#include "app/ui/form_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

NameDialog::NameDialog(QWidget* host, const QString& title, const QString& label, const QString& placeholder,
                       const QString& confirmLabel)
    : ModalDialog(host, title) {
    setObjectName(QStringLiteral("nameDialog"));
    name_ = makeLineEdit(placeholder);
    name_->setObjectName(QStringLiteral("nameEdit"));
    body()->addWidget(new FormField(label, name_));
    auto* cancel = new QPushButton(tr("Cancel"));
    confirm_ = new QPushButton(confirmLabel);
    confirm_->setObjectName(QStringLiteral("confirmName"));
    confirm_->setProperty("variant", "primary");
    // The button starts disabled because the field starts empty; the textChanged handler below
    // keeps it in step, so a name of only spaces leaves it off.
    confirm_->setEnabled(false);
    footer()->addStretch();
    footer()->addWidget(cancel);
    footer()->addWidget(confirm_);
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    connect(name_, &QLineEdit::textChanged, this,
            [this](const QString& text) { confirm_->setEnabled(!text.trimmed().isEmpty()); });
    // The blank check is repeated here because returnPressed reaches this handler even while the
    // button is disabled.
    auto accept = [this] {
        if (name_->text().trimmed().isEmpty())
            return;
        Q_EMIT accepted(name_->text().trimmed());
        dismiss();
    };
    connect(confirm_, &QPushButton::clicked, this, accept);
    connect(name_, &QLineEdit::returnPressed, this, accept);
}

} // namespace kh::app
