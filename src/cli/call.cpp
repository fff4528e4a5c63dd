// `kinhaven-cli call NAME [JSON]`: one command through the same table and bus as the window.
#include "cli/subcommand.h"
#include "core/library/command_bus.h"
#include "core/library/commands.h"
#include "core/util/json.h"

#include <iostream>

namespace kh::cli {

int runCall(const std::vector<std::string>& args, Io& io) {
    if (args.empty() || args.size() > 2) {
        io.err << "usage: kinhaven-cli call NAME [JSON]\n";
        return ExitBadArguments;
    }
    // With no JSON argument, the command gets an empty object.
    library::Json arguments = library::Json::object();
    if (args.size() == 2) {
        arguments = library::Json::parse(args[1], nullptr, false);
        if (arguments.is_discarded()) {
            io.err << "The arguments are not valid JSON: " << args[1] << "\n";
            return ExitBadArguments;
        }
    }

    auto table = library::makeCommandTable();
    if (!table->find(args[0])) {
        io.err << "Unknown command: " << args[0] << "\n";
        return ExitBadArguments;
    }
    // Checks the arguments against the command's entry before the bus runs it, so malformed input
    // exits as bad arguments rather than as a failure.
    if (auto decoded = table->decode(*table->find(args[0]), arguments); !decoded) {
        io.err << decoded.error() << "\n";
        return ExitBadArguments;
    }

    library::CommandBus bus(table);
    library::Answer answer = bus.call(args[0], std::move(arguments));
    if (!answer) {
        io.err << answer.error() << "\n";
        return ExitFailed;
    }
    const library::Json& value = *answer;
    // A string answer is printed raw, without JSON quotes; any other value prints as compact JSON.
    if (value.is_string())
        io.out << value.get_ref<const kh::Json::string_t&>();
    else
        io.out << value.dump();
    // The trailing newline is added only on a terminal, so output sent to a pipe or file is
    // exactly the answer.
    if (io.outIsTerminal)
        io.out << "\n";
    io.out.flush();
    return ExitOk;
}

} // namespace kh::cli
