// An in-memory library behind a real command table, for store tests: the library commands the
// store uses answer from fields a test sets, and every call is recorded. Also a fixed clock and
// a counting random source.
#pragma once

#include "core/library/command_table.h"
#include "core/model/command_caller.h"
#include "core/model/stamps.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kh::test {

using library::Json;

struct FakeLibrary {
    Json status = Json{{"state", "ok"}, {"path", "/lib"}, {"name", "Kinhaven Library"}, {"label", ""}};
    std::string stored; // what load_data answers
    std::string baseDir = "/lib";
    std::optional<std::string> failLoad, failSave, failBaseDir, failStatus;
    std::vector<std::string> saves; // every text save_data received and kept
    int saveCalls = 0;
    std::vector<std::string> calls; // command names in call order
    std::vector<bool> keptPrevious; // save_data's keepPrevious, save by save
    std::vector<std::string> recycled;
    std::vector<std::uint64_t> purges;
    Json nextStatus; // answer of set_active_library, create_library, import_library

    std::shared_ptr<library::CommandTable> table() {
        auto t = std::make_shared<library::CommandTable>();
        auto answerOr = [](const std::optional<std::string>& failure, Json value) -> library::Answer {
            if (failure)
                return fail(*failure);
            return value;
        };
        auto record = [this](const char* name) {
            calls.push_back(name);
        };
        t->bind("library_status", [=, this](const library::CommandArgs&, const library::ProgressSink&) {
            record("library_status");
            return answerOr(failStatus, status.dump());
        });
        t->bind("load_data", [=, this](const library::CommandArgs&, const library::ProgressSink&) {
            record("load_data");
            return answerOr(failLoad, stored);
        });
        t->bind("save_data", [=, this](const library::CommandArgs& args, const library::ProgressSink&) {
            record("save_data");
            ++saveCalls;
            keptPrevious.push_back(args.flag("keepPrevious"));
            if (failSave)
                return library::Answer(fail(*failSave));
            auto text = args.documentText("json");
            if (!text)
                return library::Answer(text.failure());
            saves.push_back(*text);
            stored = *text;
            return library::Answer(Json());
        });
        t->bind("base_dir", [=, this](const library::CommandArgs&, const library::ProgressSink&) {
            record("base_dir");
            return answerOr(failBaseDir, baseDir);
        });
        t->bind("recycle_file", [=, this](const library::CommandArgs& args, const library::ProgressSink&) {
            record("recycle_file");
            recycled.push_back(args.text("path"));
            return library::Answer(fail("No such file or directory (os error 2)"));
        });
        t->bind("purge_recycle_bin",
                [=, this](const library::CommandArgs& args, const library::ProgressSink&) {
                    record("purge_recycle_bin");
                    purges.push_back(args.count("maxAgeDays"));
                    return library::Answer(Json(0));
                });
        for (const char* name : {"set_active_library", "create_library", "import_library"}) {
            t->bind(name, [=, this](const library::CommandArgs&, const library::ProgressSink&) {
                record(name);
                status = nextStatus;
                return library::Answer(Json(nextStatus.dump()));
            });
        }
        return t;
    }
};

// Runs commands on a table and records each call with its arguments. In deferred mode the
// commands wait until deliver(), as they do behind the window's command bus.
class RecordingCaller : public model::CommandCaller {
public:
    explicit RecordingCaller(std::shared_ptr<const library::CommandTable> table)
        : table_(std::move(table)) {}
    void call(const std::string& name, Json args, Done done) override {
        log.emplace_back(name, args);
        if (!deferred) {
            run(name, args, done);
            return;
        }
        queue_.push_back({name, std::move(args), std::move(done)});
    }
    // Runs the waiting commands in order (including any they queue).
    void deliver() {
        while (!queue_.empty()) {
            auto job = std::move(queue_.front());
            queue_.erase(queue_.begin());
            run(job.name, job.args, job.done);
        }
    }
    std::size_t waiting() const { return queue_.size(); }
    const Json* lastArgsOf(const std::string& name) const {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->first == name)
                return &it->second;
        return nullptr;
    }

    bool deferred = false;
    std::vector<std::pair<std::string, Json>> log;

private:
    void run(const std::string& name, const Json& args, const Done& done) {
        library::Answer answer = table_->call(name, args);
        if (done)
            done(answer);
    }
    struct Job {
        std::string name;
        Json args;
        Done done;
    };
    std::shared_ptr<const library::CommandTable> table_;
    std::vector<Job> queue_;
};

// Milliseconds the test sets, and random values counting up from 1.
struct FakeTime {
    std::int64_t ms = 1700000000000;
    std::uint64_t draws = 0;
    model::Stamps stamps() {
        return model::Stamps([this] { return ms; }, [this] { return ++draws; });
    }
};

} // namespace kh::test
