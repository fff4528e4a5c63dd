#include "core/model/autosave.h"

namespace kh::model {

AutosavePolicy::AutosavePolicy(Scheduler& scheduler, Save save)
    : scheduler_(scheduler)
    , save_(std::move(save))
    , self_(std::make_shared<AutosavePolicy*>(this)) {}

AutosavePolicy::~AutosavePolicy() {
    *self_ = nullptr;
    cancelTimer();
}

void AutosavePolicy::changed() {
    ++changeGen_;
    arm(kDelayMs);
}

void AutosavePolicy::flush() {
    if (!dirty())
        return;
    cancelTimer();
    startSave();
}

void AutosavePolicy::cancelTimer() {
    if (timerArmed_)
        scheduler_.cancel(timer_);
    timerArmed_ = false;
}

void AutosavePolicy::arm(std::int64_t delayMs) {
    cancelTimer();
    std::weak_ptr<AutosavePolicy*> weak = self_;
    timerArmed_ = true;
    timer_ = scheduler_.schedule(delayMs, [weak] {
        auto self = weak.lock();
        if (!self || !*self)
            return;
        AutosavePolicy& policy = **self;
        policy.timerArmed_ = false;
        if (policy.dirty())
            policy.startSave();
    });
}

void AutosavePolicy::startSave() {
    const std::uint64_t gen = changeGen_;
    requestedGen_ = gen;
    ++inFlight_;
    std::weak_ptr<AutosavePolicy*> weak = self_;
    save_([weak, gen](bool ok) {
        auto self = weak.lock();
        if (self && *self)
            (*self)->finished(gen, ok);
    });
}

void AutosavePolicy::finished(std::uint64_t gen, bool ok) {
    --inFlight_;
    if (ok) {
        if (gen > savedGen_)
            savedGen_ = gen;
        return;
    }
    if (gen <= savedGen_)
        return; // a later save already holds these changes
    // Saves run in order, so every save started after this one is still to answer; the
    // document is saved whole, so asking again covers everything up to now.
    if (requestedGen_ > savedGen_ && requestedGen_ == gen)
        requestedGen_ = savedGen_;
    if (!timerArmed_)
        arm(kRetryMs);
}

} // namespace kh::model
