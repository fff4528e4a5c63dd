/*
 * Runs the lock's state machine. begin() reads the lock settings and asks whether the owner check
 * is available. The answer may lock at once (lock on start) and arms the inactivity and sleep
 * timers. lock() and unlock() move locked_, and each change that can alter what the curtain shows
 * emits changed(). generation_, bumped by end(), makes results from an earlier showing be dropped,
 * both from the availability call and from the password check on the thread pool.
 */
#include "app/settings/privacy_lock.h"

#include "app/context/command_client.h"
#include "app/context/json_read.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "core/platform/owner_auth.h"

#include <QDateTime>
#include <QPointer>
#include <QThreadPool>

namespace kh::app {

// For example, "10m" gives 600000 ms (10 × 60 × 1000). The match is exact and case-sensitive, so
// "10M" gives 0, meaning no inactivity lock.
qint64 idleDelayFor(const QString& lockTimeout) {
    if (lockTimeout == u"5m")
        return 300000;
    if (lockTimeout == u"10m")
        return 600000;
    if (lockTimeout == u"30m")
        return 1800000;
    if (lockTimeout == u"1h")
        return 3600000;
    return 0;
}

LockSettings lockSettingsOf(const Json& settings) {
    const Json& privacy = objectOf(settings, "privacy");
    LockSettings out;
    out.lockOnStart = flagOf(privacy, "lockOnStart", false);
    out.idleDelayMs = idleDelayFor(textOf(privacy, "lockTimeout"));
    out.lockOnSleep = flagOf(privacy, "lockOnSleep", false);
    return out;
}

PrivacyLock::PrivacyLock(ViewContext& context, QObject* parent)
    : QObject(parent)
    , context_(context)
    , ownScheduler_(std::make_unique<QtScheduler>())
    , scheduler_(ownScheduler_.get())
    // The wall clock, not a monotonic one: only the wall clock moves while the computer sleeps.
    , clock_([] { return QDateTime::currentMSecsSinceEpoch(); }) {}

PrivacyLock::~PrivacyLock() {
    cancel(idleTimer_);
    cancel(sleepTimer_);
}

void PrivacyLock::setTimers(model::Scheduler& scheduler, Clock clock) {
    cancel(idleTimer_);
    cancel(sleepTimer_);
    scheduler_ = &scheduler;
    clock_ = std::move(clock);
}

bool PrivacyLock::enabled() const {
    // While the availability answer is pending, authAvailable_ is empty and this is false, so the
    // curtain cannot show before the answer arrives.
    return authAvailable_.value_or(false) && settings_.anyTrigger();
}

bool PrivacyLock::asksForPassword() const {
    return platform::ownerAuthenticator().asksForPassword();
}

void PrivacyLock::begin() {
    // end() runs first, so a second begin() resets the earlier showing and bumps the generation,
    // and that showing's answers are dropped.
    end();
    active_ = true;
    settings_ = lockSettingsOf(context_.store().settings());
    const int generation = generation_;
    context_.commands().call(
        "os_auth_available", Json::object(), this, [this, generation](const library::Answer& answer) {
            if (generation != generation_ || !active_)
                return;
            // A failure counts as "not available": no lock of any kind.
            availabilityAnswered(answer.ok() && answer->is_boolean() && answer->get<bool>());
        });
}

void PrivacyLock::end() {
    ++generation_;
    cancel(idleTimer_);
    cancel(sleepTimer_);
    // Captured before locked_ and verifying_ are cleared, because showing() reads them. changed()
    // is emitted only when the curtain was up or a check was running.
    const bool wasShowing = showing() || verifying_;
    active_ = false;
    authAvailable_.reset();
    startConsidered_ = false;
    locked_ = false;
    verifying_ = false;
    error_.clear();
    if (wasShowing)
        Q_EMIT changed();
}

void PrivacyLock::availabilityAnswered(bool available) {
    authAvailable_ = available;
    // Lock on start applies once per showing, on the first answer that says the check is
    // available.
    if (available && !startConsidered_) {
        startConsidered_ = true;
        if (settings_.lockOnStart)
            locked_ = true;
    }
    armIdle();
    armSleep();
    Q_EMIT changed();
}

void PrivacyLock::settingsChanged() {
    if (!active_)
        return;
    const LockSettings next = lockSettingsOf(context_.store().settings());
    // Only timers whose setting changed are re-armed, so an unrelated settings write does not
    // restart the inactivity delay. A change to lockOnStart alone can still hide or show the
    // curtain through enabled(), hence the comparison below.
    const bool idleChanged = next.idleDelayMs != settings_.idleDelayMs;
    const bool sleepChanged = next.lockOnSleep != settings_.lockOnSleep;
    const bool wasShowing = showing();
    settings_ = next;
    if (idleChanged)
        armIdle();
    if (sleepChanged)
        armSleep();
    if (wasShowing != showing())
        Q_EMIT changed();
}

void PrivacyLock::activity() {
    lastActivity_ = clock_();
}

void PrivacyLock::armIdle() {
    cancel(idleTimer_);
    // Arming counts as activity, so the full delay runs from this moment.
    lastActivity_ = clock_();
    // No idle timer runs while locked; a successful unlock calls armIdle() again.
    if (!active_ || !authAvailable_.value_or(false) || locked_ || settings_.idleDelayMs <= 0)
        return;
    idleTimer_ = scheduler_->schedule(settings_.idleDelayMs, [this] { idleTimerFired(); });
}

// Input only notes its time; the timer, when it fires early, waits out the rest of the delay.
// That keeps a stream of mouse moves from starting and stopping a timer each time.
void PrivacyLock::idleTimerFired() {
    idleTimer_ = 0;
    // Example: delay 600000 ms, last input 200000 ms after arming. When the timer fires, idle is
    // 400000, so it is rescheduled for the remaining 200000 ms.
    const qint64 idle = clock_() - lastActivity_;
    if (idle >= settings_.idleDelayMs) {
        lock();
        return;
    }
    idleTimer_ = scheduler_->schedule(settings_.idleDelayMs - idle, [this] { idleTimerFired(); });
}

void PrivacyLock::armSleep() {
    cancel(sleepTimer_);
    if (!active_ || !authAvailable_.value_or(false) || !settings_.lockOnSleep)
        return;
    lastSleepCheck_ = clock_();
    sleepTimer_ = scheduler_->schedule(kSleepCheckMs, [this] { sleepCheck(); });
}

void PrivacyLock::sleepCheck() {
    sleepTimer_ = 0;
    const qint64 now = clock_();
    // The check ticks every 15 s. A gap of more than 60 s between two ticks means timers were not
    // running on time, as happens while the computer sleeps. The next tick is scheduled before
    // locking, so the check keeps running while locked.
    const bool slept = now - lastSleepCheck_ > kSleepGapMs;
    lastSleepCheck_ = now;
    sleepTimer_ = scheduler_->schedule(kSleepCheckMs, [this] { sleepCheck(); });
    if (slept)
        lock();
}

void PrivacyLock::lock() {
    // Locking twice emits nothing the second time. Only the idle timer is cancelled; the sleep
    // check keeps ticking.
    if (locked_)
        return;
    locked_ = true;
    cancel(idleTimer_);
    Q_EMIT changed();
}

void PrivacyLock::unlock(util::SecretText password) {
    // A request made while a check is running, or while not locked, is dropped, and its password
    // is wiped at once.
    if (verifying_ || !locked_) {
        password.wipe();
        return;
    }
    verifying_ = true;
    error_.clear();
    Q_EMIT changed();
    // The check may wait on the system (a PAM delay after a wrong password, the macOS prompt), so it
    // runs away from the window; the answer comes back only to the showing that asked.
    auto secret = std::make_shared<util::SecretText>(std::move(password));
    const int generation = generation_;
    // The QPointer becomes null if this lock is destroyed while the check runs. It travels with
    // the result to deliverToGui.
    QPointer<QObject> guard(this);
    QThreadPool::globalInstance()->start([secret, generation, guard, this] {
        auto verified = platform::ownerAuthenticator().authenticateWithPassword("unlock Kinhaven", *secret);
        secret->wipe();
        const bool ok = verified.ok() && *verified;
        deliverToGui(guard, [this, generation, ok] {
            // A begin() or end() since the request has bumped generation_. The result is then
            // dropped, and end() has already cleared verifying_.
            if (generation != generation_)
                return;
            verifying_ = false;
            if (ok) {
                locked_ = false;
                // A successful unlock restarts the inactivity timer with a full delay.
                armIdle();
            } else {
                error_ = tr("We couldn't verify it was you. Please try again.");
            }
            Q_EMIT changed();
        });
    });
}

void PrivacyLock::cancel(model::Scheduler::TimerId& id) {
    // An id of zero means no timer is pending. The id is always reset, so cancelling the same
    // timer again does nothing.
    if (id && scheduler_)
        scheduler_->cancel(id);
    id = 0;
}

} // namespace kh::app
