// `kinhaven-cli export timeline -o FILE.pdf`: the timeline PDF of the active library, the same
// bytes the window writes.
#include "cli/subcommand.h"
#include "core/library/commands.h"
#include "core/model/command_caller.h"
#include "core/model/scheduler.h"
#include "core/model/store.h"
#include "render/timeline_pdf.h"

#include <QGuiApplication>

#include <iostream>

namespace kh::cli {

namespace {

constexpr const char* kUsage = "usage: kinhaven-cli export timeline -o FILE.pdf\n";

// Fonts and PDF painting need the graphics layer; without a display it runs offscreen. Qt's own
// chatter about the environment stays off stderr, which carries only this command's failures.
std::unique_ptr<QGuiApplication> startGraphics() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << message.toStdString() << "\n";
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kinhaven-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int runDocumentExport(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 3 || args[0] != "timeline" || args[1] != "-o" || args[2].empty()) {
        io.err << kUsage;
        return ExitBadArguments;
    }
    model::TableCaller caller{library::makeCommandTable()};
    model::ManualScheduler scheduler;
    model::Store store{caller, scheduler};
    store.start({}, false);
    if (store.libraryState() != "ok") {
        io.err << (store.libraryState() == "missing"
                       ? "Your library can't be reached right now. Please reconnect the drive it's stored on."
                       : "There is no active library to export from.")
               << "\n";
        return ExitFailed;
    }
    auto graphics = startGraphics();
    const auto pdf = render::timelinePdf(store.data(), render::todayUtc());
    if (!pdf) {
        io.err << pdf.error() << "\n";
        return ExitFailed;
    }
    library::Json bytes = library::Json::array();
    for (char c : *pdf)
        bytes.push_back(static_cast<unsigned char>(c));
    const auto answer =
        library::makeCommandTable()->call("write_binary", {{"dest", args[2]}, {"bytes", std::move(bytes)}});
    if (!answer) {
        io.err << answer.error() << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace kh::cli
