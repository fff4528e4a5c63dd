// A dialog that asks for one name ("New folder", "New album"): the button stays disabled while the
// trimmed name is blank.
#pragma once

#include "app/ui/modal_dialog.h"

class QLineEdit;
class QPushButton;

namespace kh::app {

class NameDialog : public ModalDialog {
    Q_OBJECT
public:
    NameDialog(QWidget* host, const QString& title, const QString& label, const QString& placeholder,
               const QString& confirmLabel);
    QLineEdit* nameEdit() const { return name_; }
    QPushButton* confirmButton() const { return confirm_; }

Q_SIGNALS:
    void accepted(const QString& name);

private:
    QLineEdit* name_;
    QPushButton* confirm_;
};

} // namespace kh::app
