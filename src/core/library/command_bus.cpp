#include "core/library/command_bus.h"

namespace kh::library {

CommandBus::CommandBus(std::shared_ptr<const CommandTable> table)
    : table_(std::move(table))
    , worker_([this] { run(); }) {}

CommandBus::~CommandBus() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void CommandBus::post(std::string name, Json args, Callback done, ProgressSink progress) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{std::move(name), std::move(args), std::move(done), std::move(progress)});
    }
    wake_.notify_one();
}

std::future<Answer> CommandBus::submit(std::string name, Json args, ProgressSink progress) {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    post(
        std::move(name), std::move(args), [promise](const Answer& answer) { promise->set_value(answer); },
        std::move(progress));
    return future;
}

Answer CommandBus::call(std::string name, Json args, ProgressSink progress) {
    return submit(std::move(name), std::move(args), std::move(progress)).get();
}

void CommandBus::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return; // stopping and drained
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        Answer answer = table_->call(job.name, std::move(job.args), job.progress);
        if (job.done)
            job.done(answer);
    }
}

} // namespace kh::library
