/*
 * Handles what happens before and around the making of QApplication. It parses the command line
 * into StartupOptions, prints usage, picks the offscreen platform for screenshots, sets the
 * application's names and icon, and renders screenshots. installStartupFailureHandler() and
 * startupFinished() bracket start-up. In between, a message handler holds Qt's messages in
 * gHeldMessages and turns a fatal one into a single error line and exit status
 * kStartupFailureStatus. Afterwards the held messages are replayed to Qt's default output.
 * failStartup() ends the program the same way for failures the caller finds itself.
 */
#include "app/shell/startup.h"
#include "app/ui/thumbnail_service.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QList>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace kh::app {

namespace {

// True only between installStartupFailureHandler() and startupFinished(); the message handler
// reads it to choose between exiting, holding and passing on.
std::atomic<bool> gStarting{false};
// Messages Qt sends while starting; shown once start-up succeeds, dropped when it fails so that
// a failure is exactly one line.
QList<std::tuple<QtMsgType, QString>> gHeldMessages;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // A fatal message during start-up folds its newlines to spaces so the failure stays one line.
    // It flushes stderr itself, then calls _Exit, which runs no atexit handlers and no static
    // destructors.
    if (type == QtFatalMsg && gStarting.load()) {
        const QString line = QStringLiteral("error while running the Kinhaven application: ") +
                             QString(message).replace(u'\n', u' ').trimmed();
        std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
        std::_Exit(kStartupFailureStatus);
    }
    // During start-up a non-fatal message is only queued; startupFinished() prints it later.
    if (gStarting.load()) {
        gHeldMessages.append({type, message});
        return;
    }
    // Reached only after start-up: the handler removes itself and hands this one message to Qt's
    // default output, so later messages go there directly.
    qInstallMessageHandler(nullptr);
    qt_message_output(type, context, message);
}

} // namespace

StartupOptions parseStartupOptions(int argc, char** argv) {
    StartupOptions options;
    // The arguments are read once, in order. An option with a value takes the next argument
    // through ++i. The first bad option stops parsing and returns the fields gathered so far with
    // error set. Unknown arguments are skipped without complaint.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // hasValue only says that another argument exists, and that argument may itself look like
        // an option: '--open --route' takes '--route' as the value to open.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--screenshot") == 0) {
            if (!hasValue) {
                options.error = QStringLiteral("--screenshot needs a file name");
                return options;
            }
            options.screenshotPath = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(arg, "--size") == 0) {
            if (!hasValue) {
                options.error = QStringLiteral("--size needs WIDTHxHEIGHT");
                return options;
            }
            // Example: '1480x940' gives 1480 and 940. '1480' has one part, so value(1) is empty
            // and fails toInt. '0x5' has a zero width. '1x2x3' has three parts. All three are
            // rejected below.
            const QStringList parts = QString::fromLatin1(argv[++i]).split(u'x');
            bool okW = false, okH = false;
            const int w = parts.value(0).toInt(&okW);
            const int h = parts.value(1).toInt(&okH);
            if (parts.size() != 2 || !okW || !okH || w <= 0 || h <= 0) {
                options.error = QStringLiteral("--size needs WIDTHxHEIGHT, such as 1480x940");
                return options;
            }
            options.size = QSize(w, h);
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.help = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            options.version = true;
        } else if (std::strcmp(arg, "--open") == 0) {
            if (!hasValue) {
                options.error = QStringLiteral("--open needs a value");
                return options;
            }
            options.openArgument = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(arg, "--route") == 0 || std::strcmp(arg, "--theme") == 0) {
            if (!hasValue) {
                options.error = QStringLiteral("%1 needs a value").arg(QString::fromLatin1(arg));
                return options;
            }
            const QString value = QString::fromLocal8Bit(argv[++i]);
            // Both options were matched above, so the third character tells them apart: 'r' for
            // --route, 't' for --theme. Any route is kept, but a theme must be light or dark.
            if (arg[2] == 'r') {
                options.route = value;
            } else if (value == u"light" || value == u"dark") {
                options.theme = value;
            } else {
                options.error = QStringLiteral("--theme is light or dark");
                return options;
            }
        }
        // Qt's own options (-platform, -style …) are left for QApplication.
    }
    return options;
}

std::string usageText() {
    return "Usage: kinhaven [options]\n"
           "Kinhaven keeps your family history, research, documents and notes on your own computer.\n"
           "\n"
           "Options:\n"
           "  --screenshot FILE   render the window after start-up to a PNG file and exit\n"
           "  --route ROUTE       the view to show (dashboard, self, family, information, notes, gallery,\n"
           "                      timeline, documents, locations, about, settings)\n"
           "  --open ARG          hand ARG to that view (the person, research item or note to open)\n"
           "  --theme light|dark  the colour theme for the screenshot\n"
           "  --size WxH          the window size for the screenshot, such as 1480x940\n"
           "  --version           print the version and exit\n"
           "  -h, --help          print this help and exit\n";
}

void prepareEnvironment(const StartupOptions& options) {
    // An explicitly set QT_QPA_PLATFORM is left alone. This must run before QApplication is made,
    // because the platform is chosen when it is constructed.
    if (!options.screenshotPath.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void installStartupFailureHandler() {
    // The flag is set before the handler goes in, so the very first message the handler sees is
    // already held.
    gStarting = true;
    qInstallMessageHandler(startupMessageHandler);
}

void startupFinished() {
    gStarting = false;
    // The flag and the handler are both reset before the replay, so replayed messages reach Qt's
    // default output. Their original context is lost and an empty one is used.
    qInstallMessageHandler(nullptr);
    for (const auto& [type, message] : std::as_const(gHeldMessages))
        qt_message_output(type, QMessageLogContext(), message);
    gHeldMessages.clear();
}

void failStartup(const QString& line) {
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
    // Unlike the handler's _Exit, exit() runs atexit handlers and static destructors before ending
    // with the same status.
    std::exit(kStartupFailureStatus);
}

QString configureApplication(QApplication& app) {
    app.setApplicationName(QStringLiteral("Kinhaven"));
    app.setApplicationDisplayName(QStringLiteral("Kinhaven"));
    app.setApplicationVersion(QStringLiteral(KH_VERSION));
    app.setOrganizationDomain(QStringLiteral("kinhaven.app"));
    app.setDesktopFileName(QStringLiteral(KH_APP_ID));
    const QString iconPath = QStringLiteral(":/icons/kinhaven.svg");
    // The icon in the resources stands for all packed assets: if it is absent, the function
    // reports that as text, and main turns the text into failStartup().
    if (!QFile::exists(iconPath))
        return QStringLiteral("the packed assets are missing");
    app.setWindowIcon(QIcon(iconPath));
    return {};
}

bool saveScreenshot(QWidget& window, const StartupOptions& options) {
    // An invalid size, when no --size was given, keeps the window's current size.
    if (options.size.isValid())
        window.resize(options.size);
    window.show();
    // Five rounds of event processing let the show, layout and resize events settle before
    // painting. The count is fixed; the loop does not wait for any condition.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // The first paint asks for the pictures in view; the picture waits for them.
    (void)window.grab();
    // The first grab has started the thumbnail work; the call waits, with a bound of 10000, for
    // the service to go idle, and the second grab is the picture saved.
    ThumbnailService::shared().waitForIdle(10000);
    const QPixmap shot = window.grab();
    // A failed save prints the path and returns false, and the caller turns that into exit status
    // 1.
    if (!shot.save(options.screenshotPath, "PNG")) {
        std::fprintf(stderr, "kinhaven: could not write %s\n", qPrintable(options.screenshotPath));
        return false;
    }
    return true;
}

} // namespace kh::app
