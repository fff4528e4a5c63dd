// Timers for the store's autosave, behind an interface: the window schedules on its event loop,
// tests and the CLI use ManualScheduler and move its time forward themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace kh::model {

class Scheduler {
public:
    using TimerId = std::uint64_t;
    virtual ~Scheduler() = default;
    // Runs `task` once, `delayMs` from now, unless cancelled first. Never runs it inside this call.
    virtual TimerId schedule(std::int64_t delayMs, std::function<void()> task) = 0;
    virtual void cancel(TimerId id) = 0;
};

// Time moves only when advance() is called; due tasks run in time order.
class ManualScheduler : public Scheduler {
public:
    TimerId schedule(std::int64_t delayMs, std::function<void()> task) override;
    void cancel(TimerId id) override;

    // Moves the time forward, running each task that falls due at its own time.
    void advance(std::int64_t ms);
    std::int64_t now() const { return now_; }
    std::size_t pending() const { return tasks_.size(); }

private:
    struct Task {
        std::int64_t due;
        std::function<void()> run;
    };
    std::int64_t now_ = 0;
    TimerId next_ = 1;
    std::map<TimerId, Task> tasks_;
};

} // namespace kh::model
