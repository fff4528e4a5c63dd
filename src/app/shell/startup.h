// Start-up of the application: options, configuration, and the few failures that end it.
#pragma once

#include <QSize>
#include <QString>

#include <string>

class QApplication;
class QWidget;

namespace kh::app {

inline constexpr int kStartupFailureStatus = 101;

struct StartupOptions {
    QString screenshotPath; // --screenshot FILE: render the window to a PNG and exit
    QSize size;             // --size WxH
    QString route;          // --route R: the view to show
    QString theme;          // --theme light|dark
    QString openArgument;   // --open ARG: handed to the route's view (a person, item or note id)
    bool help = false;      // --help, -h
    bool version = false;   // --version
    QString error;          // a bad option, for the usage message
};

StartupOptions parseStartupOptions(int argc, char** argv);
std::string usageText();

// Chooses the offscreen platform for screenshots when no other one was asked for.
void prepareEnvironment(const StartupOptions& options);

// Until startupFinished(), a fatal Qt message (no display, no platform plugin) ends the program
// with one line on the error output and status 101.
void installStartupFailureHandler();
void startupFinished();
[[noreturn]] void failStartup(const QString& line);

// Names, version, icon and the packed assets. Returns what is wrong, or nothing.
QString configureApplication(QApplication& app);

bool saveScreenshot(QWidget& window, const StartupOptions& options);

} // namespace kh::app
