/*
 * Keeps pending tasks by id in a map and runs them only from advance(), one at a time in due
 * order, stepping the clock to each task's due time.
 */
#include "core/model/scheduler.h"

namespace kh::model {

Scheduler::TimerId ManualScheduler::schedule(std::int64_t delayMs, std::function<void()> task) {
    const TimerId id = next_++;
    tasks_.emplace(id, Task{now_ + (delayMs < 0 ? 0 : delayMs), std::move(task)});
    return id;
}

void ManualScheduler::cancel(TimerId id) {
    tasks_.erase(id);
}

void ManualScheduler::advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (;;) {
        // The earliest due task (ties in the order they were scheduled).
        auto next = tasks_.end();
        // Each pass rescans every task for the earliest one due by `end`. A task scheduled during
        // run() therefore still runs in this call if it falls due by then.
        for (auto it = tasks_.begin(); it != tasks_.end(); ++it)
            if (it->second.due <= end && (next == tasks_.end() || it->second.due < next->second.due))
                next = it;
        if (next == tasks_.end())
            break;
        now_ = next->second.due;
        auto run = std::move(next->second.run);
        // The task is erased before it runs, so it may schedule or cancel tasks freely.
        tasks_.erase(next);
        run();
    }
    now_ = end;
}

} // namespace kh::model
