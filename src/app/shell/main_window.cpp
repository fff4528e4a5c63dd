/*
 * Builds the one main window and turns its events into calls elsewhere. It shows a welcome page
 * until a caller sets another central widget, and setUp() installs the menus. A close first asks
 * the guard given to setCloseGuard(), unless closeWithoutAsking() has set forceClose_. Hiding or
 * minimising emits hiddenOrMinimised(). Drag and drop events that carry at least one local file
 * path are accepted and passed to the shell services; other drags are left unaccepted.
 */
#include "app/shell/main_window.h"

#include "app/context/shell_services.h"
#include "app/shell/app_menu.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Collects the local file paths among the dragged URLs. It returns an empty list for null data,
// data without URLs, or URLs that are all remote, and every drag handler below treats an empty
// list as a drag to refuse.
QStringList localPaths(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

// Shown until the frame takes the window over.
QWidget* makeWelcomePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("welcomePage"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    auto* logo = new QLabel;
    logo->setPixmap(QIcon(QStringLiteral(":/icons/kinhaven.svg")).pixmap(96, 96));
    logo->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(QStringLiteral("Kinhaven"));
    title->setObjectName(QStringLiteral("welcomeTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 2.2);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    auto* line = new QLabel(QObject::tr("Your family history, kept on your own computer."));
    line->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    layout->addWidget(title);
    layout->addWidget(line);
    layout->addStretch();
    return page;
}

} // namespace

MainWindow::MainWindow(ShellServices& services, QWidget* parent)
    : QMainWindow(parent)
    , services_(services) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Kinhaven"));
    setMinimumSize(kMinimumWindowSize);
    resize(kInitialWindowSize);
    setAcceptDrops(true);
    setCentralWidget(makeWelcomePage());
}

bool MainWindow::setUp() {
    return installAppMenu(*this);
}

void MainWindow::closeWithoutAsking() {
    // Set before close() so that closeEvent() skips the guard. Nothing clears the flag again, so
    // any later close also goes through without asking.
    forceClose_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // With no guard set, or once the close is forced, the close goes ahead. Otherwise a false
    // answer ignores the event and the window stays open.
    if (!forceClose_ && closeGuard_ && !closeGuard_()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    Q_EMIT hiddenOrMinimised();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Minimising is caught through the window-state change, and only a change that ends minimised
    // emits the signal.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        Q_EMIT hiddenOrMinimised();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QStringList paths = localPaths(event->mimeData());
    // Returning without accepting refuses the drag, so Qt does not deliver move or drop events for
    // data that has no local files.
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    services_.reportDragEnter(paths);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    services_.reportDragOver(paths);
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event) {
    // A leave is accepted and passed on whatever the drag carried, since it has no data to check.
    event->accept();
    services_.reportDragLeave();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    services_.reportDrop(paths);
}

} // namespace kh::app
