// A full-window sheet shown while files are dragged over the window ("Drop photos to add them").
#pragma once

#include <QFrame>
#include <QStringList>

#include <functional>

class QLabel;

namespace kh::app {

class ShellServices;

class DropOverlay : public QFrame {
    Q_OBJECT
public:
    // Covers `host` (normally the window) and follows its size.
    DropOverlay(QWidget* host, const QString& text);
    QString text() const;

    // While `page` is shown, files dragged over the window show an overlay reading `text`, and
    // files dropped on it go to `dropped`.
    static void watchDrops(QWidget* page, ShellServices& shell, const QString& text,
                           std::function<void(const QStringList& paths)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* text_;
};

} // namespace kh::app
