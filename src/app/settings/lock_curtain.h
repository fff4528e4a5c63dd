// The privacy lock's curtain: a full-window layer above everything in the window (dialogs and
// the update prompt included) that greets the owner and asks them to verify. While it shows, no
// input reaches anything beneath it; while it is down, input in the window counts as activity.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kh::app {

class PrivacyLock;
class ViewContext;

class LockCurtain : public QWidget {
    Q_OBJECT
public:
    // Covers `host` (the window's content) and follows its size.
    LockCurtain(QWidget* host, ViewContext& context, PrivacyLock& lock);
    ~LockCurtain() override;

    QString titleText() const;
    QPushButton* unlockButton() const { return button_; }
    QLineEdit* passwordField() const { return password_; }
    QLabel* errorLabel() const { return error_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refresh();
    void submit();
    bool insideCurtain(QObject* object) const;

    QWidget* host_;
    ViewContext& context_;
    PrivacyLock& lock_;
    QLabel* title_;
    QLabel* error_;
    QLineEdit* password_ = nullptr;
    QPushButton* button_;
};

} // namespace kh::app
