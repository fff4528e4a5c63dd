// Runs commands one at a time, in the order they were posted, on one worker thread, so the
// window never waits on the disk. Synchronous calls queue behind earlier posts.
#pragma once

#include "core/library/command_table.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace kh::library {

class CommandBus {
public:
    // The answer is the callback's to keep: it may move a big text out of it.
    using Callback = std::function<void(Answer&)>;

    explicit CommandBus(std::shared_ptr<const CommandTable> table);
    ~CommandBus(); // finishes every queued command, then stops the worker
    CommandBus(const CommandBus&) = delete;
    CommandBus& operator=(const CommandBus&) = delete;

    // Queues a command. `done` runs on the worker thread; UI adapters forward it to their own
    // thread. `progress` too runs on the worker.
    void post(std::string name, Json args, Callback done, ProgressSink progress = {});

    // Queues a command and returns its future answer.
    std::future<Answer> submit(std::string name, Json args, ProgressSink progress = {});

    // Queues a command and waits for it. Never call this from the worker thread (a callback).
    Answer call(std::string name, Json args, ProgressSink progress = {});

    const CommandTable& table() const { return *table_; }

private:
    struct Job {
        std::string name;
        Json args;
        Callback done;
        ProgressSink progress;
    };
    void run();

    std::shared_ptr<const CommandTable> table_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace kh::library
