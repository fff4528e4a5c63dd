// The working state of a GEDCOM import: what is happening now, a spinner, and "Cancel".
#pragma once

#include "app/ui/modal_dialog.h"

class QLabel;
class QPushButton;

namespace kh::app {

class GedcomProgress final : public ModalDialog {
    Q_OBJECT
public:
    GedcomProgress(QWidget* host, const QString& fileName);

    void setStage(const QString& text);
    QString stage() const;
    // The last step runs on the library itself and cannot stop half-way.
    void setCancellable(bool cancellable);
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* stage_;
    QLabel* hint_;
    QPushButton* cancel_;
    bool cancellable_ = true;
};

} // namespace kh::app
