// An in-window dialog: a dimmed backdrop over the window with a centred card holding a title,
// a close button, a scrolling body and an optional footer. Escape or a press on the backdrop closes it.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class QScrollArea;

namespace kh::app {

class ModalDialog : public QWidget {
    Q_OBJECT
public:
    enum class Width { Normal = 640, Wide = 820, ExtraWide = 1160 };

    // `host` is the widget the backdrop covers (normally the window's central widget).
    ModalDialog(QWidget* host, const QString& title, Width width = Width::Normal);

    QVBoxLayout* body() const { return body_; }
    QHBoxLayout* footer(); // created on first use
    QFrame* card() const { return card_; }
    QString title() const;

    void open();
    // Closes and emits closed(); the dialog deletes itself afterwards.
    void dismiss();
    // While not closable, the close button, Escape and the backdrop do nothing.
    void setClosable(bool closable) { closable_ = closable; }
    bool closable() const { return closable_; }

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    // The window behind, dimmed and slightly blurred, so nothing behind the dialog looks live.
    void captureBackdrop();
    // The host's layers that stay above every dialog (widgets with the property alwaysOnTop).
    QList<QWidget*> topLayers() const;
    QPointer<QWidget> host_;
    QPixmap backdrop_;
    Width width_;
    QFrame* card_;
    QLabel* title_;
    QVBoxLayout* body_;
    QScrollArea* scroll_;
    QWidget* footerHost_ = nullptr;
    QHBoxLayout* footer_ = nullptr;
    bool closing_ = false;
    bool closable_ = true;
    bool refitQueued_ = false;
};

} // namespace kh::app
