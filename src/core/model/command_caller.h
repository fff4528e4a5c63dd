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

    // Runs the command and then `prepare` with its answer where the command ran (the window's
    // worker thread), so that big answers are read there; `done` then hears on the caller's thread
    // whether the command succeeded. `prepare` may move what it reads out of the answer (the
    // library's text). By default both run through call().
    using Prepare = std::function<void(library::Answer&)>;
    using Finished = std::function<void(const Status&)>;
    virtual void callPrepared(const std::string& name, library::Json args, Prepare prepare, Finished done) {
        call(name, std::move(args),
             [prepare = std::move(prepare), done = std::move(done)](const library::Answer& a) {
                 if (prepare) {
                     library::Answer own = a;
                     prepare(own);
                 }
                 if (done)
                     done(a ? okStatus() : Status(a.failure()));
             });
    }

    // Runs `work` away from the caller's thread and apart from the commands (one piece of work at
    // a time, in call order), then `done` on the caller's thread. By default both at once.
    virtual void runAside(std::function<void()> work, std::function<void()> done) {
        work();
        if (done)
            done();
    }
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
    void callPrepared(const std::string& name, library::Json args, Prepare prepare, Finished done) override {
        library::Answer answer = table_->call(name, args);
        const Status status = answer ? okStatus() : Status(answer.failure());
        if (prepare)
            prepare(answer);
        if (done)
            done(status);
    }

private:
    std::shared_ptr<const library::CommandTable> table_;
};

} // namespace kh::model
