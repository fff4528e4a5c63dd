/*
 * Shows a labelled sheet over a window while files are dragged over it, and passes dropped paths
 * to a page's callback. watchDrops connects the three drag signals of ShellServices to lambdas
 * that share one QPointer through a shared_ptr. The overlay is created on the first drag that
 * arrives while the page is visible, raised and shown on each enter, and hidden on leave and on
 * drop. Its geometry follows the host through an event filter, inset 16 pixels on each side.
 */
#include "app/ui/drop_overlay.h"

#include "app/context/shell_services.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace kh::app {

DropOverlay::DropOverlay(QWidget* host, const QString& text)
    : QFrame(host) {
    setObjectName(QStringLiteral("dropOverlay"));
    // Mouse events pass through, so the sheet never takes clicks from the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(text);
    text_->setAlignment(Qt::AlignCenter);
    layout->addWidget(text_);
    // The filter makes the host's Resize events reach eventFilter, which keeps the sheet sized to
    // it.
    host->installEventFilter(this);
    setGeometry(host->rect().adjusted(16, 16, -16, -16));
    hide();
}

QString DropOverlay::text() const {
    return text_->text();
}

void DropOverlay::watchDrops(QWidget* page, ShellServices& shell, const QString& text,
                             std::function<void(const QStringList& paths)> dropped) {
    // The QPointer goes null if the overlay is destroyed with its window, so the next drag makes a
    // new one. The shared_ptr lets all three lambdas see the same slot.
    auto overlay = std::make_shared<QPointer<DropOverlay>>();
    // Using page as the context object disconnects these lambdas when the page is destroyed.
    QObject::connect(&shell, &ShellServices::fileDragEntered, page,
                     [page, overlay, text](const QStringList&) {
                         if (!page->isVisible())
                             return;
                         // The overlay is parented to the page's window, not the page, so it
                         // covers the whole window.
                         if (!*overlay)
                             *overlay = new DropOverlay(page->window(), text);
                         (*overlay)->raise();
                         (*overlay)->show();
                     });
    QObject::connect(&shell, &ShellServices::fileDragLeft, page, [overlay] {
        if (*overlay)
            (*overlay)->hide();
    });
    QObject::connect(&shell, &ShellServices::filesDropped, page,
                     [page, overlay, dropped = std::move(dropped)](const QStringList& paths) {
                         if (*overlay)
                             (*overlay)->hide();
                         // A drop always hides the sheet, but only a visible page receives the
                         // paths.
                         if (page->isVisible())
                             dropped(paths);
                     });
}

bool DropOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Only resizes of the host are handled; every event still goes on to the base filter and is
    // never consumed.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect().adjusted(16, 16, -16, -16));
    return QFrame::eventFilter(watched, event);
}

} // namespace kh::app
