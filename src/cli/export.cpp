// `kinhaven-cli export timeline -o FILE.pdf` and `kinhaven-cli export note NOTE_ID -o FILE.EXT`:
// the timeline PDF and a note's exports of the active library, the same bytes the window writes.
#include "cli/subcommand.h"
#include "core/library/byte_list.h"
#include "core/library/commands.h"
#include "core/model/command_caller.h"
#include "core/model/scheduler.h"
#include "core/model/store.h"
#include "render/note_export.h"
#include "render/timeline_pdf.h"

#include <QGuiApplication>

#include <iostream>

namespace kh::cli {

namespace {

constexpr const char* kUsage = "usage: kinhaven-cli export timeline -o FILE.pdf\n"
                               "       kinhaven-cli export note NOTE_ID -o FILE.pdf|.doc|.html|.md|.txt\n";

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
    // export timeline -o FILE | export note ID -o FILE
    const bool timeline = args.size() == 3 && args[0] == "timeline";
    const bool note = args.size() == 4 && args[0] == "note" && !args[1].empty();
    const std::size_t out = timeline ? 2 : 3;
    if ((!timeline && !note) || args[out - 1] != "-o" || args[out].empty()) {
        io.err << kUsage;
        return ExitBadArguments;
    }
    std::optional<records::NoteFormat> format;
    if (note && !(format = records::noteFormatOfFile(args[out]))) {
        io.err << "The file name must end in .pdf, .doc, .html, .md or .txt.\n";
        return ExitBadArguments;
    }
    const auto table = library::makeCommandTable();
    model::TableCaller caller{table};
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
    const auto bytes =
        timeline ? render::timelinePdf(store.data(), render::todayUtc())
                 : render::exportNote(*format, store.data(), args[1],
                                      render::readerThrough(
                                          [&table](const std::string& name, const library::Json& arguments) {
                                              return table->call(name, arguments);
                                          }));
    if (!bytes) {
        io.err << bytes.error() << "\n";
        return ExitFailed;
    }
    const auto answer = table->call(
        "write_binary",
        {{"dest", args[out]},
         {"bytes",
          library::byteList(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())))}});
    if (!answer) {
        io.err << answer.error() << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace kh::cli
