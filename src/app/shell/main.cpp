// kinhaven: the desktop application's entry point.
#include "app/shell/command_client.h"
#include "app/shell/main_window.h"
#include "app/shell/shell_services.h"
#include "app/shell/startup.h"
#include "core/library/commands.h"

#include <QApplication>

int main(int argc, char** argv) {
    using namespace kh::app;
    const StartupOptions options = parseStartupOptions(argc, argv);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "kinhaven: %s\n", qPrintable(options.error));
        return 2;
    }
    prepareEnvironment(options);
    installStartupFailureHandler();

    QApplication app(argc, argv);
    if (auto problem = configureApplication(app); !problem.isEmpty())
        failStartup(QStringLiteral("creating the shell configuration failed: ") + problem);

    auto bus = std::make_shared<kh::library::CommandBus>(kh::library::makeCommandTable());
    CommandClient commands(bus);
    SystemShellServices services;
    MainWindow window(services);
    services.setDialogParent(&window);
    if (!window.setUp())
        failStartup(
            QStringLiteral("error while running the Kinhaven application: the menu bar could not be set up"));
    startupFinished();

    if (!options.screenshotPath.isEmpty())
        return saveScreenshot(window, options) ? 0 : 1;
    window.show();
    return app.exec();
}
