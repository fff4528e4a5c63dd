// `kinhaven-cli export timeline -o FILE.pdf`, `kinhaven-cli export note NOTE_ID -o FILE.EXT` and
// `kinhaven-cli export research -o FILE.pdf|.doc|.zip [--prepared-for NAME] [--attachments]`: the
// timeline PDF, a note's exports and the research export of the active library, the same bytes the
// window writes.
#include "cli/subcommand.h"
#include "core/library/byte_list.h"
#include "core/library/commands.h"
#include "core/model/command_caller.h"
#include "core/model/scheduler.h"
#include "core/model/store.h"
#include "render/note_export.h"
#include "render/research_export.h"
#include "render/timeline_pdf.h"

#include <QGuiApplication>

#include <iostream>

namespace kh::cli {

namespace {

constexpr const char* kUsage =
    "usage: kinhaven-cli export timeline -o FILE.pdf\n"
    "       kinhaven-cli export note NOTE_ID -o FILE.pdf|.doc|.html|.md|.txt\n"
    "       kinhaven-cli export research -o FILE.pdf|.doc|.zip [--prepared-for NAME] "
    "[--attachments]\n";

// Fonts and PDF painting need the graphics layer; without a display it runs offscreen. Qt's own
// chatter about the environment stays off stderr, which carries only this command's failures.
std::unique_ptr<QGuiApplication> startGraphics() {
    // Only critical and fatal messages reach stderr; debug, info and warning messages are dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << message.toStdString() << "\n";
    });
    // A platform the caller has already set is kept; otherwise it runs offscreen, so no display is
    // needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication needs argc and argv to stay valid for as long as it lives, so they are
    // statics rather than locals.
    static int argc = 1;
    static char name[] = "kinhaven-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

namespace {

enum class Kind { Timeline, Note, Research };

struct Request {
    Kind kind;
    std::string noteId;
    std::string out;
    std::string preparedFor;
    bool attachments = false;
};

std::optional<Request> parse(const std::vector<std::string>& args) {
    if (args.empty())
        return std::nullopt;
    // Starts as a timeline request. The first word picks the kind, and options are read after it,
    // or after the note id for notes.
    Request request{Kind::Timeline, {}, {}, {}, false};
    std::size_t at = 1;
    if (args[0] == "note") {
        // A note id must be present, not empty, and not start with "-", so "export note -o x.pdf"
        // is rejected.
        if (args.size() < 2 || args[1].empty() || args[1].starts_with("-"))
            return std::nullopt;
        request.kind = Kind::Note;
        request.noteId = args[1];
        at = 2;
    } else if (args[0] == "research") {
        request.kind = Kind::Research;
    } else if (args[0] != "timeline") {
        return std::nullopt;
    }
    for (; at < args.size(); ++at) {
        const std::string& arg = args[at];
        const bool hasValue = at + 1 < args.size();
        // A second -o is rejected, and --prepared-for and --attachments are only accepted for
        // research. Any other argument makes parse return nothing.
        if (arg == "-o" && hasValue && request.out.empty())
            request.out = args[++at];
        else if (request.kind == Kind::Research && arg == "--prepared-for" && hasValue)
            request.preparedFor = args[++at];
        else if (request.kind == Kind::Research && arg == "--attachments")
            request.attachments = true;
        else
            return std::nullopt;
    }
    // -o is required for every kind.
    if (request.out.empty())
        return std::nullopt;
    return request;
}

// Returns the lowercased text after the last dot, even a dot in a directory name, and keeps jpeg
// as it is: "Report.PDF" gives "pdf", and a name with no dot gives "".
std::string lowerExtension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

int runDocumentExport(const std::vector<std::string>& args, Io& io) {
    const std::optional<Request> request = parse(args);
    if (!request) {
        io.err << kUsage;
        return ExitBadArguments;
    }
    std::optional<records::NoteFormat> format;
    // The note's format comes from the output file name; a name that gives no format stops here,
    // before the library is loaded.
    if (request->kind == Kind::Note && !(format = records::noteFormatOfFile(request->out))) {
        io.err << "The file name must end in .pdf, .doc, .html, .md or .txt.\n";
        return ExitBadArguments;
    }
    const std::string ext = lowerExtension(request->out);
    if (request->kind == Kind::Research) {
        if (ext != "pdf" && ext != "doc" && ext != "zip") {
            io.err << "The file name must end in .pdf, .doc or .zip.\n";
            return ExitBadArguments;
        }
        if (ext == "doc" && request->attachments) {
            io.err << "A Word document goes with its attachments in a ZIP: name the file .zip.\n";
            return ExitBadArguments;
        }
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
    // Graphics start only once the library is reachable. The returned object is held until the
    // function returns, so it outlives every rendering call below.
    auto graphics = startGraphics();
    // A reader for the PDF renderers that calls commands directly on the table, with no bus.
    const auto read =
        render::readerThrough([&table](const std::string& name, const library::Json& arguments) {
            return table->call(name, arguments);
        });
    // Starts as an empty success; each path that reaches the check below has replaced it.
    Result<QByteArray> bytes = QByteArray();
    if (request->kind == Kind::Timeline) {
        // The timeline is dated with today's date in UTC.
        bytes = render::timelinePdf(store.data(), render::todayUtc());
    } else if (request->kind == Kind::Note) {
        bytes = render::exportNote(*format, store.data(), request->noteId, read);
    } else {
        render::ResearchExportOptions options;
        options.preparedFor = request->preparedFor;
        options.exported = render::exportDateText(QDate::currentDate());
        // A ZIP always gathers the attachment candidates, even without --attachments.
        if (request->attachments || ext == "zip")
            options.attachments = records::attachmentCandidates(store.data());
        // The zip_files command writes the archive itself, so this path returns without using
        // write_binary.
        if (ext == "zip") {
            const auto zipped =
                table->call("zip_files", render::researchZipRequest(store.data(), options, request->out));
            if (!zipped) {
                io.err << zipped.error() << "\n";
                return ExitFailed;
            }
            return ExitOk;
        }
        bytes = ext == "pdf" ? render::researchPdf(store.data(), options, read)
                             : Result<QByteArray>(render::researchWord(store.data(), options));
    }
    if (!bytes) {
        io.err << bytes.error() << "\n";
        return ExitFailed;
    }
    // All other outputs are written by the write_binary command, with the rendered bytes passed as
    // a byte list.
    const auto answer = table->call(
        "write_binary",
        {{"dest", request->out},
         {"bytes",
          library::byteList(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())))}});
    if (!answer) {
        io.err << answer.error() << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace kh::cli
