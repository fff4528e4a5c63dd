// `kinhaven-cli apply ACTIONS.json|-`: loads the active library into a store, runs a list of
// store actions, prints each one's return value as a JSON line, and saves.
#include "cli/subcommand.h"
#include "core/library/command_bus.h"
#include "core/library/commands.h"
#include "core/model/scheduler.h"
#include "core/model/store.h"
#include "core/model/store_script.h"
#include "core/util/utf8.h"

#include <iostream>
#include <iterator>

namespace kh::cli {

namespace {

// Commands through the bus, waiting for each answer: the CLI has no event loop to return to.
class WaitingBusCaller : public model::CommandCaller {
public:
    explicit WaitingBusCaller(library::CommandBus& bus)
        : bus_(bus) {}
    void call(const std::string& name, library::Json args, Done done) override {
        library::Answer answer = bus_.call(name, std::move(args));
        if (done)
            done(answer);
    }

private:
    library::CommandBus& bus_;
};

} // namespace

int runApply(const std::vector<std::string>& args, Io& io) {
    if (args.size() != 1) {
        io.err << "usage: kinhaven-cli apply ACTIONS.json|-\n";
        return ExitBadArguments;
    }
    std::string text;
    if (args[0] == "-") {
        text.assign(std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>());
    } else {
        auto read = util::readTextFileLossy(args[0]);
        if (!read) {
            io.err << read.error() << "\n";
            return ExitFailed;
        }
        text = std::move(*read);
    }
    const model::Json steps = model::Json::parse(text, nullptr, false);
    if (steps.is_discarded()) {
        io.err << "The actions are not valid JSON.\n";
        return ExitBadArguments;
    }
    if (Status checked = model::checkScript(steps); !checked) {
        io.err << checked.error() << "\n";
        return ExitBadArguments;
    }

    library::CommandBus bus(library::makeCommandTable());
    WaitingBusCaller caller(bus);
    model::ManualScheduler timers; // nothing waits: everything is saved at the end
    model::Store store(caller, timers);
    // A script changes the document only: recycled files are left for the window's own purge.
    store.start({}, false);
    if (store.libraryState() != "ok") {
        io.err << (store.libraryState() == "missing" ? "The active library can't be reached right now. "
                                                       "Please reconnect the drive it's stored on."
                                                     : "There is no active library to apply the actions to.")
               << "\n";
        return ExitFailed;
    }
    if (auto notice = store.takeNotice())
        io.err << *notice << "\n";

    for (const auto& step : steps)
        io.out << model::runStep(store, step).dump() << "\n";
    io.out.flush();

    store.flush();
    if (store.hasUnsavedChanges()) {
        io.err << "The library could not be saved: " << store.lastSaveError().value_or("unknown failure")
               << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace kh::cli
