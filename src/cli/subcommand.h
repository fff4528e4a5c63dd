// One kinhaven-cli subcommand: its name, a line of usage and what it runs.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kh::cli {

// Exit statuses shared by every subcommand.
enum Exit : int { ExitOk = 0, ExitFailed = 1, ExitBadArguments = 2 };

struct Io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool outIsTerminal = false;
};

struct Subcommand {
    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>& args, Io& io);
};

// Every subcommand in help order. Adding one: write its run function and add a row here.
const std::vector<Subcommand>& subcommands();

int runCall(const std::vector<std::string>& args, Io& io);
int runNormalize(const std::vector<std::string>& args, Io& io);
int runApply(const std::vector<std::string>& args, Io& io);
int runKinship(const std::vector<std::string>& args, Io& io);
int runChart(const std::vector<std::string>& args, Io& io);
int runGedcom(const std::vector<std::string>& args, Io& io);
int runDocumentExport(const std::vector<std::string>& args, Io& io);
int runDraw(const std::vector<std::string>& args, Io& io);
int runWallPrint(const std::vector<std::string>& args, Io& io);

} // namespace kh::cli
