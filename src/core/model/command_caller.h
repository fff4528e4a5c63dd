// How the store reaches the disk: by command name, asynchronously. The window implements this
// over the command bus (answers delivered on the GUI thread); the CLI and tests run a command
// table directly.
#pragma once

#include "core/library/command_table.h"

#include <functional>
#include <memory>
#include <string>

namespace kh::model {

class CommandCaller {
public:
    using Done = std::function<void(const library::Answer&)>;
    virtual ~CommandCaller() = default;
    // Runs the command; `done` is called once with its answer, on the caller's thread, either
    // before call() returns or later. Calls are run in the order they are made.
    virtual void call(const std::string& name, library::Json args, Done done) = 0;
};

// Runs every command at once on a command table, answering before call() returns.
class TableCaller : public CommandCaller {
public:
    explicit TableCaller(std::shared_ptr<const library::CommandTable> table)
        : table_(std::move(table)) {}
    void call(const std::string& name, library::Json args, Done done) override {
        library::Answer answer = table_->call(name, args);
        if (done)
            done(answer);
    }

private:
    std::shared_ptr<const library::CommandTable> table_;
};

} // namespace kh::model
