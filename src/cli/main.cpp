// kinhaven-cli: runs the core's commands and operations without a window.
#include "cli/subcommand.h"

#include <cstring>
#include <iostream>
#include <unistd.h>

namespace kh::cli {

// The table is built once, on first call, and its order is the order of the help text. `main`
// matches the subcommand name against it exactly.
const std::vector<Subcommand>& subcommands() {
    static const std::vector<Subcommand> all = {
        {"call", "call NAME [JSON]     run one command with a JSON object of arguments", runCall},
        {"normalize", "normalize [FILE|-]   print a library document brought to the current schema",
         runNormalize},
        {"apply", "apply ACTIONS.json|- run store actions on the active library and save it", runApply},
        {"kinship", "kinship [FILE]       print every person's kinship label as {id: label}", runKinship},
        {"chart",
         "chart [FILE] --side birth|adoptive|foster|both [--max-gen N] [--no-cousins] [--collapsed ID,...]\n"
         "                       print the family tree chart's nodes and edges as JSON",
         runChart},
        {"gedcom", "gedcom ACTION ...    GEDCOM candidates, import plan, import and export", runGedcom},
        {"export",
         "export timeline -o FILE.pdf\n                       write the timeline of the active library as a "
         "PDF\n"
         "export note NOTE_ID -o FILE.pdf|.doc|.html|.md|.txt\n"
         "                       write one note as a PDF, Word document, web page, Markdown or text\n"
         "export research -o FILE.pdf|.doc|.zip [--prepared-for NAME] [--attachments]\n"
         "                       write My Research as a PDF (attachments as pages), a Word document,\n"
         "                       or a ZIP of the Word document and every attached PDF and image",
         runDocumentExport},
        {"draw",
         "draw [FILE] --side birth|adoptive|foster|both [--max-gen N] [--no-cousins] [--style cards|names]\n"
         "                       [--photos] [--page full|a4] -o FILE.svg|.png|.jpg|.pdf\n"
         "                       draw the family tree as a picture",
         runDraw},
        {"wallprint",
         "wallprint [FILE] [--options JSON] -o FILE.pdf|.png\n"
         "                       make a wall-print poster of the family tree",
         runWallPrint},
    };
    return all;
}

} // namespace kh::cli

namespace {

void printUsage(std::ostream& out) {
    // KH_VERSION must be a string literal, because it is joined to the neighbouring literals at
    // compile time.
    out << "Kinhaven " KH_VERSION " command line\n\nusage: kinhaven-cli SUBCOMMAND [ARGS...]\n\n";
    for (const auto& sub : kh::cli::subcommands())
        out << "  " << sub.usage << "\n";
}

} // namespace

int main(int argc, char** argv) {
    // C++ streams are unsynced from C stdio here, so output written through C stdio could
    // interleave out of order with these streams.
    std::ios::sync_with_stdio(false);
    // With no subcommand, usage goes to stderr with the bad-arguments status; an explicit help
    // request prints it to stdout with status 0.
    if (argc < 2) {
        printUsage(std::cerr);
        return kh::cli::ExitBadArguments;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(std::cout);
        return kh::cli::ExitOk;
    }
    if (name == "--version") {
        std::cout << KH_VERSION << "\n";
        return kh::cli::ExitOk;
    }
    // Whether stdout is a terminal is decided once. Subcommands use it to choose indented or
    // compact output.
    kh::cli::Io io{std::cin, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1};
    for (const auto& sub : kh::cli::subcommands()) {
        // The subcommand gets only the arguments after its name, argv[2] to argv[argc-1].
        if (name == sub.name)
            return sub.run(std::vector<std::string>(argv + 2, argv + argc), io);
    }
    std::cerr << "Unknown subcommand: " << name << "\n";
    printUsage(std::cerr);
    return kh::cli::ExitBadArguments;
}
