// When to save the document: a quarter second after the last change, at once when the window
// closes or hides, and again after a failed save until one succeeds.
#pragma once

#include "core/model/scheduler.h"

#include <functional>
#include <memory>

namespace kh::model {

class AutosavePolicy {
public:
    static constexpr std::int64_t kDelayMs = 250;
    // A save that failed (the drive was unplugged, the disk is full) is tried again this often
    // until one succeeds, even when nothing else changes.
    static constexpr std::int64_t kRetryMs = 5000;

    // `save` writes the current document and calls its argument with true on success, at once
    // or later.
    using Save = std::function<void(std::function<void(bool ok)> done)>;

    AutosavePolicy(Scheduler& scheduler, Save save);
    ~AutosavePolicy();
    AutosavePolicy(const AutosavePolicy&) = delete;
    AutosavePolicy& operator=(const AutosavePolicy&) = delete;

    // The document changed: (re)start the quarter-second wait.
    void changed();
    // The window is closing or hiding: save a waiting change now.
    void flush();

    // A change has not been handed to a save yet (the dirty flag).
    bool dirty() const { return changeGen_ > requestedGen_; }
    // Some change is not known to be on disk: waiting, being saved, or its save failed.
    bool hasUnsavedChanges() const { return changeGen_ > savedGen_; }
    bool saving() const { return inFlight_ > 0; }

private:
    void startSave();
    void finished(std::uint64_t gen, bool ok);
    void cancelTimer();
    void arm(std::int64_t delayMs);

    Scheduler& scheduler_;
    Save save_;
    std::uint64_t changeGen_ = 0;    // count of changes so far
    std::uint64_t requestedGen_ = 0; // changes handed to a save
    std::uint64_t savedGen_ = 0;     // changes known to be saved
    int inFlight_ = 0;
    bool timerArmed_ = false;
    Scheduler::TimerId timer_ = 0;
    std::shared_ptr<AutosavePolicy*> self_; // answers after destruction are dropped
};

} // namespace kh::model
