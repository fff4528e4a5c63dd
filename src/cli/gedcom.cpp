// `kinhaven-cli gedcom ...`: the GEDCOM chooser list, import plan, import and export from the shell.
#include "cli/subcommand.h"
#include "core/gedcom/candidates.h"
#include "core/gedcom/import_apply.h"
#include "core/gedcom/import_plan.h"
#include "core/gedcom/parser.h"
#include "core/gedcom/writer.h"
#include "core/library/byte_list.h"
#include "core/library/commands.h"
#include "core/model/store.h"

#include "core/util/json.h"
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace kh::cli {

namespace {

using Json = kh::Json;

// The usage text is also added after each option error that `parseOptions` reports.
constexpr const char* kUsage = "usage: kinhaven-cli gedcom candidates FILE [--name NAME]\n"
                               "       kinhaven-cli gedcom plan FILE --home XREF\n"
                               "       kinhaven-cli gedcom import FILE --home XREF [--update-profile]\n"
                               "       kinhaven-cli gedcom export --side birth|adoptive|foster|both "
                               "[--no-adoptions] [-o FILE]\n";

// Options after the positional arguments: "--key value" pairs and bare flags.
struct Options {
    // Non-option arguments, in the order given, including the action word when parsing starts at
    // 0.
    std::vector<std::string> positional;
    // A valued option given twice keeps its last value, because each one assigns into the map.
    std::map<std::string, std::string> values;
    // Bare flags in the order seen; repeats are kept, and `has` only tests presence.
    std::vector<std::string> flags;
    bool has(const std::string& flag) const {
        return std::find(flags.begin(), flags.end(), flag) != flags.end();
    }
};

// Parsing starts at `from`; each action passes 1 to skip its own action word. A listed valued
// option consumes the next argument, and an error is reported if there is none. Any other argument
// starting with '-' is rejected, including a lone "-". An empty argument counts as positional.
bool parseOptions(const std::vector<std::string>& args, std::size_t from,
                  const std::vector<std::string>& valued, const std::vector<std::string>& bare, Options& out,
                  Io& io) {
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
            if (i + 1 >= args.size()) {
                io.err << "Missing value after " << a << "\n" << kUsage;
                return false;
            }
            out.values[a] = args[++i];
        } else if (std::find(bare.begin(), bare.end(), a) != bare.end()) {
            out.flags.push_back(a);
        } else if (!a.empty() && a[0] == '-') {
            io.err << "Unknown option: " << a << "\n" << kUsage;
            return false;
        } else {
            out.positional.push_back(a);
        }
    }
    return true;
}

// The whole file is copied through its stream buffer. The error message leaves out the path and
// the OS reason.
bool readBytes(const std::string& path, std::string& bytes, Io& io) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        io.err << "Could not read that file.\n";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return true;
}

void printJson(const Json& value, Io& io) {
    io.out << value.dump(2) << "\n";
    io.out.flush();
}

// --name is optional; without it an empty name goes to `listCandidates`.
int runCandidates(const std::vector<std::string>& args, Io& io) {
    Options opts;
    if (!parseOptions(args, 1, {"--name"}, {}, opts, io))
        return ExitBadArguments;
    if (opts.positional.size() != 1) {
        io.err << kUsage;
        return ExitBadArguments;
    }
    std::string bytes;
    if (!readBytes(opts.positional[0], bytes, io))
        return ExitFailed;
    const gedcom::ParsedFile file = gedcom::parseGedcomBytes(bytes);
    // A file that parses to no individuals is a failure exit, not an empty list.
    if (file.individuals.empty()) {
        io.err << "No people were found in that GEDCOM file.\n";
        return ExitFailed;
    }
    const std::string name = opts.values.count("--name") ? opts.values["--name"] : std::string();
    Json out = Json::array();
    for (const auto& c : gedcom::listCandidates(file, name))
        out.push_back({{"tag", c.tag},
                       {"name", c.name},
                       {"birthYear", c.birthYear},
                       {"adoptee", c.adoptee},
                       {"score", c.score}});
    printJson(out, io);
    return ExitOk;
}

// Reads and parses FILE; reports a file without individuals.
bool readParsed(const std::string& path, gedcom::ParsedFile& file, Io& io) {
    std::string bytes;
    if (!readBytes(path, bytes, io))
        return false;
    file = gedcom::parseGedcomBytes(bytes);
    if (file.individuals.empty()) {
        io.err << "No people were found in that GEDCOM file.\n";
        return false;
    }
    return true;
}

// The plan is built from the file alone and printed; the library is never opened.
int runPlan(const std::vector<std::string>& args, Io& io) {
    Options opts;
    if (!parseOptions(args, 1, {"--home"}, {}, opts, io))
        return ExitBadArguments;
    if (opts.positional.size() != 1 || !opts.values.count("--home")) {
        io.err << kUsage;
        return ExitBadArguments;
    }
    gedcom::ParsedFile file;
    if (!readParsed(opts.positional[0], file, io))
        return ExitFailed;
    printJson(gedcom::planToJson(gedcom::planImport(file, opts.values["--home"])), io);
    return ExitOk;
}

// The active library's document in a store, loaded the way the window loads it.
struct OpenLibrary {
    // Members are built in declaration order. `caller` and `scheduler` must come before `store`,
    // which is constructed with references to both.
    model::TableCaller caller{library::makeCommandTable()};
    model::ManualScheduler scheduler;
    model::Store store{caller, scheduler};
    OpenLibrary() { store.start({}, false); }
};

int runImport(const std::vector<std::string>& args, Io& io) {
    Options opts;
    if (!parseOptions(args, 1, {"--home"}, {"--update-profile"}, opts, io))
        return ExitBadArguments;
    if (opts.positional.size() != 1 || !opts.values.count("--home")) {
        io.err << kUsage;
        return ExitBadArguments;
    }
    gedcom::ParsedFile file;
    if (!readParsed(opts.positional[0], file, io))
        return ExitFailed;
    // The library is opened only after the GEDCOM file has been read and found to contain people.
    OpenLibrary lib;
    // Import needs the state "ok"; any other state is reported along with its name.
    if (lib.store.libraryState() != "ok") {
        io.err << "There is no library to import into (state: " << lib.store.libraryState() << ").\n";
        return ExitFailed;
    }
    const auto plan = gedcom::planImport(file, opts.values["--home"]);
    const auto outcome = gedcom::applyImport(lib.store, plan, opts.has("--update-profile"));
    // After the flush, changes still marked unsaved mean the save failed. The command then exits
    // with failure even though the import was applied in memory.
    lib.store.flush();
    if (lib.store.hasUnsavedChanges()) {
        io.err << "Could not save the library.\n";
        return ExitFailed;
    }
    Json out = {{"notice", outcome.notice}, {"created", outcome.created}};
    // `undo` is JSON null when the outcome carries no undo record.
    out["undo"] = outcome.undo ? gedcom::undoToJson(*outcome.undo) : Json(nullptr);
    printJson(out, io);
    return ExitOk;
}

// Without --side the default from `ExportOptions` is used, and it must still be one of the four
// sides. Adoptions are marked unless --no-adoptions is given.
int runExport(const std::vector<std::string>& args, Io& io) {
    Options opts;
    if (!parseOptions(args, 1, {"--side", "-o"}, {"--no-adoptions"}, opts, io))
        return ExitBadArguments;
    gedcom::ExportOptions options;
    if (opts.values.count("--side"))
        options.side = opts.values["--side"];
    options.markAdoptions = !opts.has("--no-adoptions");
    static const std::vector<std::string> sides = {"birth", "adoptive", "foster", "both"};
    // Export takes no positional arguments, so any stray word is a usage error.
    if (!opts.positional.empty() || std::find(sides.begin(), sides.end(), options.side) == sides.end()) {
        io.err << kUsage;
        return ExitBadArguments;
    }
    OpenLibrary lib;
    // Only the state "missing" stops the export; every other state goes ahead with whatever
    // `data()` holds.
    if (lib.store.libraryState() == "missing") {
        io.err << "Your library can't be reached right now. Please reconnect the drive it's stored on.\n";
        return ExitFailed;
    }
    const std::string text = gedcom::buildGedcom(lib.store.data(), options);
    if (!opts.values.count("-o")) {
        io.out << text;
        io.out.flush();
        return ExitOk;
    }
    // The file is written through the "write_binary" command with the text as a byte list. An
    // empty error message is replaced with a generic one.
    const auto answer = library::makeCommandTable()->call(
        "write_binary", {{"dest", opts.values["-o"]}, {"bytes", library::byteList(text)}});
    if (!answer) {
        io.err << (answer.error().empty() ? "Could not export GEDCOM." : answer.error()) << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace

// The full argument list, action word included, goes to each action; that is why their
// `parseOptions` calls start at index 1.
int runGedcom(const std::vector<std::string>& args, Io& io) {
    if (args.empty()) {
        io.err << kUsage;
        return ExitBadArguments;
    }
    if (args[0] == "candidates")
        return runCandidates(args, io);
    if (args[0] == "plan")
        return runPlan(args, io);
    if (args[0] == "import")
        return runImport(args, io);
    if (args[0] == "export")
        return runExport(args, io);
    io.err << "Unknown gedcom action: " << args[0] << "\n" << kUsage;
    return ExitBadArguments;
}

} // namespace kh::cli
