/*
 * Connects the core model store to Qt. QtScheduler runs the store's delayed tasks on single-shot
 * QTimers, and BusCaller passes its commands to the CommandClient. StoreAdapter owns a store built
 * over both and re-emits each store change as the changed signal. flushAndWait lets a caller block
 * until pending saves reach the library while the event loop keeps running.
 */
#include "app/frame/store_adapter.h"

#include "app/shell/command_client.h"

#include <QDeadlineTimer>
#include <QEventLoop>

namespace kh::app {

// Ids count up from 1 and are never reused. A negative delay is clamped to 0, so the task runs on
// the next turn of the event loop.
model::Scheduler::TimerId QtScheduler::schedule(std::int64_t delayMs, std::function<void()> task) {
    const TimerId id = next_++;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setInterval(static_cast<int>(std::max<std::int64_t>(0, delayMs)));
    // The timer is the connection context, so the slot goes away with it. The entry is removed
    // before task() runs, which lets the task schedule again or cancel its own id with no effect.
    // deleteLater is needed because the timer is still inside its own timeout.
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, task = std::move(task)] {
        timers_.remove(id);
        timer->deleteLater();
        task();
    });
    timers_.insert(id, timer);
    timer->start();
    return id;
}

void QtScheduler::cancel(TimerId id) {
    // An id that has already fired or been cancelled is no longer in timers_ and is ignored.
    if (QTimer* timer = timers_.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

void BusCaller::call(const std::string& name, library::Json args, Done done) {
    client_.call(name, std::move(args), receiver_, [done = std::move(done)](const library::Answer& answer) {
        if (done)
            done(answer);
    });
}

StoreAdapter::StoreAdapter(CommandClient& commands, QObject* parent)
    : AppStore(parent)
    , commands_(commands)
    , caller_(commands, this)
    , store_(std::make_unique<model::Store>(caller_, scheduler_)) {
    store_->setListener([this](const model::StoreChange& change) {
        QStringList keys;
        // When the change carries state, its keys are not copied and the signal carries an empty
        // list.
        if (!change.state)
            for (const auto& key : change.keys)
                keys << QString::fromStdString(key);
        Q_EMIT changed(keys);
    });
}

StoreAdapter::~StoreAdapter() {
    // The callback is cleared before store_ is destroyed, so the store holds no callback into this
    // object while it is torn down.
    store_->setListener({});
}

void StoreAdapter::start() {
    store_->start();
}

std::optional<QString> StoreAdapter::takeNotice() {
    if (auto notice = store_->takeNotice())
        return QString::fromStdString(*notice);
    return std::nullopt;
}

bool StoreAdapter::flushAndWait(int timeoutMs) {
    store_->flush();
    QDeadlineTimer deadline(timeoutMs);
    while (store_->hasUnsavedChanges() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    return !store_->hasUnsavedChanges();
}

} // namespace kh::app
