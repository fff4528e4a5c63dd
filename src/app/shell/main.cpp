// kinhaven: the desktop application's entry point.
#include "app/context/command_client.h"
#include "app/context/event_wait.h"
#include "app/context/package_installer.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/frame/frame.h"
#include "app/settings/privacy_lock.h"
#include "app/shell/app_menu.h"
#include "app/shell/main_window.h"
#include "app/shell/startup.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/keyboard.h"
#include "app/ui/theme.h"
#include "core/library/commands.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    using namespace kh::app;
    const StartupOptions options = parseStartupOptions(argc, argv);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "kinhaven: %s\n%s", qPrintable(options.error), usageText().c_str());
        return 2;
    }
    // Answered before Qt starts, so they work without a display.
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("Kinhaven %s\n", KH_VERSION);
        return 0;
    }
    prepareEnvironment(options);
    installStartupFailureHandler();

    QApplication app(argc, argv);
    installKeyboardBehaviour(app);
    if (auto problem = configureApplication(app); !problem.isEmpty())
        failStartup(QStringLiteral("creating the shell configuration failed: ") + problem);

    auto bus = std::make_shared<kh::library::CommandBus>(kh::library::makeCommandTable());
    CommandClient commands(bus);
    SystemShellServices services;
    QtSystemAppearance appearance;
    ThemeController theme(appearance);
    StoreAdapter store(commands);
    MainWindow window(services);
    services.setDialogParent(&window);
    if (!window.setUp())
        failStartup(
            QStringLiteral("error while running the Kinhaven application: the menu bar could not be set up"));
    connectLibraryUndo(window, store);
    // What undo could not do with a file (it has left the Recycle Bin) is said at once.
    QObject::connect(&store, &StoreAdapter::historyMessage, &window, [&window](const QString& text) {
        auto* box =
            new QMessageBox(QMessageBox::Information, QObject::tr("Undo"), text, QMessageBox::Ok, &window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    ViewContext context(store, commands, services);
    auto* frame = new Frame(context, theme);
    window.setCentralWidget(frame);
    startupFinished();

    // Save at once when the window is hidden or closed; warn when a change has not reached the library.
    QObject::connect(&window, &MainWindow::hiddenOrMinimised, &store, [&store] { store.flush(); });
    window.setCloseGuard([&] {
        if (store.flushAndWait(3000))
            return true;
        ConfirmDialog::ask(
            frame, QObject::tr("Quit without saving?"),
            QObject::tr(
                "Your latest changes haven't reached your library yet. If it is on an external drive, "
                "reconnect it and Kinhaven will save them. Quit anyway and lose them?"),
            [&window](bool quit) {
                if (quit)
                    window.closeWithoutAsking();
            },
            QObject::tr("Quit Anyway"));
        return false;
    });

    store.start();

    if (!options.screenshotPath.isEmpty()) {
        // Wait for start-up to settle, then show the asked-for route and theme.
        waitUntil([&store] { return store.isReady() && store.libraryState() != u"loading"; }, 10000);
        if (!options.theme.isEmpty())
            theme.setSetting(options.theme);
        if (!options.route.isEmpty() || !options.openArgument.isEmpty())
            frame->navigate(options.route.isEmpty() ? frame->route() : options.route, options.openArgument);
        // A library that locks on start shows the curtain in the picture too.
        waitUntil(
            [&frame] {
                return frame->screen() != Frame::Screen::Main || frame->privacyLock().availabilityKnown();
            },
            3000);
        const bool saved = saveScreenshot(window, options);
        store.flushAndWait(3000);
        return saved ? 0 : 1;
    }
    window.show();
    // This program has started: the folder an update moved aside is no longer needed.
    if (const InstallLocation here = locateInstall(QCoreApplication::applicationDirPath());
        here.kind == InstallLocation::Kind::Bundle)
        removePreviousInstall(here.root);
    return app.exec();
}
