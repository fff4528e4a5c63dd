// The privacy lock's rules: it locks when the main screen opens (when asked to), after a while
// without input and after the computer slept, and unlocks only when the owner is verified. Its
// timers and clock are replaceable, so tests move time by hand.
#pragma once

#include "core/model/scheduler.h"
#include "core/util/json.h"
#include "core/util/secret_text.h"

#include <nlohmann/json_fwd.hpp>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kh::app {

class ViewContext;

// The lock's settings as stored under settings.privacy, with their defaults.
struct LockSettings {
    bool lockOnStart = false;
    qint64 idleDelayMs = 0; // 0: no inactivity lock
    bool lockOnSleep = false;
    bool anyTrigger() const { return lockOnStart || idleDelayMs > 0 || lockOnSleep; }
};
LockSettings lockSettingsOf(const kh::Json& settings);
// "5m", "10m", "30m", "1h" in milliseconds; 0 for "never" and anything unknown.
qint64 idleDelayFor(const QString& lockTimeout);

inline constexpr qint64 kSleepCheckMs = 15000;
inline constexpr qint64 kSleepGapMs = 60000;

class PrivacyLock : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;

    explicit PrivacyLock(ViewContext& context, QObject* parent = nullptr);
    ~PrivacyLock() override;

    // Tests hand in a manual scheduler and its clock before the main screen first shows.
    void setTimers(model::Scheduler& scheduler, Clock clock);

    // The main screen was shown / left: everything starts afresh each time it is shown.
    void begin();
    void end();
    void settingsChanged();
    // Any input in the window: restarts the inactivity delay.
    void activity();

    bool showing() const { return enabled() && locked_; }
    bool availabilityKnown() const { return authAvailable_.has_value(); }
    bool enabled() const;
    bool verifying() const { return verifying_; }
    QString error() const { return error_; }
    // Whether the owner types their account password into the curtain (PAM), rather than in a
    // prompt of the system's own.
    bool asksForPassword() const;
    // Checks the owner (with the typed password, wiped afterwards) away from the window's thread.
    void unlock(util::SecretText password);

Q_SIGNALS:
    void changed();

private:
    void availabilityAnswered(bool available);
    void lock();
    void armIdle();
    void armSleep();
    void idleTimerFired();
    void sleepCheck();
    void cancel(model::Scheduler::TimerId& id);

    ViewContext& context_;
    std::unique_ptr<model::Scheduler> ownScheduler_;
    model::Scheduler* scheduler_;
    Clock clock_;
    LockSettings settings_;
    bool active_ = false;
    int generation_ = 0; // answers meant for an earlier showing are dropped
    std::optional<bool> authAvailable_;
    bool startConsidered_ = false;
    bool locked_ = false;
    bool verifying_ = false;
    QString error_;
    model::Scheduler::TimerId idleTimer_ = 0;
    model::Scheduler::TimerId sleepTimer_ = 0;
    qint64 lastActivity_ = 0;
    qint64 lastSleepCheck_ = 0;
};

} // namespace kh::app
