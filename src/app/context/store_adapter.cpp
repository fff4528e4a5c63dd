/*
 * Adapts the core store to Qt. QtScheduler gives it single-shot timers on the event loop, and
 * BusCaller sends its commands over the bus and brings answers and side work back to the GUI
 * thread. StoreAdapter owns the store and turns its callbacks into Qt signals.
 */
#include "app/context/store_adapter.h"

#include "app/context/command_client.h"
#include "app/context/event_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

namespace kh::app {

QtScheduler::~QtScheduler() {
    // The timers have no parent; those still pending are deleted here, so their tasks never run.
    for (QTimer* timer : std::as_const(timers_))
        delete timer;
}

model::Scheduler::TimerId QtScheduler::schedule(std::int64_t delayMs, std::function<void()> task) {
    const TimerId id = next_++;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    // A negative delay is clamped to 0, firing on the next event loop pass.
    timer->setInterval(static_cast<int>(std::max<std::int64_t>(0, delayMs)));
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, task = std::move(task)] {
        // The entry goes before the task runs, so cancel on this id from inside the task does
        // nothing; deleteLater is used because the timer's signal is still being delivered.
        timers_.remove(id);
        timer->deleteLater();
        task();
    });
    timers_.insert(id, timer);
    timer->start();
    return id;
}

void QtScheduler::cancel(TimerId id) {
    // take removes the entry; an id that already fired or was cancelled is ignored.
    if (QTimer* timer = timers_.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

BusCaller::BusCaller(CommandClient& client, QObject* receiver)
    : client_(client)
    , receiver_(receiver) {
    // One thread keeps side work sequential, in the order runAside was called.
    aside_.setMaxThreadCount(1);
}

BusCaller::~BusCaller() {
    // Blocks until queued side work has finished, so none of it runs after the caller is gone.
    aside_.waitForDone();
}

void BusCaller::callPrepared(const std::string& name, library::Json args, Prepare prepare, Finished done) {
    // The answer is read on the bus's worker; only the outcome crosses to the GUI thread.
    client_.bus().post(name, std::move(args),
                       [guard = QPointer<QObject>(receiver_), prepare = std::move(prepare),
                        done = std::move(done)](library::Answer& answer) {
                           // The status is taken before prepare sees the answer, so it reflects
                           // the answer as the bus delivered it; prepare runs on the bus worker,
                           // done only through deliverToGui.
                           const Status status = answer ? okStatus() : Status(answer.failure());
                           if (prepare)
                               prepare(answer);
                           deliverToGui(guard, [done, status] {
                               if (done)
                                   done(status);
                           });
                       });
}

void BusCaller::runAside(std::function<void()> work, std::function<void()> done) {
    // work runs on aside_; done, when given, goes to deliverToGui with a QPointer to the receiver.
    aside_.start([guard = QPointer<QObject>(receiver_), work = std::move(work), done = std::move(done)] {
        work();
        if (done)
            deliverToGui(guard, done);
    });
}

void BusCaller::call(const std::string& name, library::Json args, Done done) {
    client_.call(name, std::move(args), receiver_, [done = std::move(done)](const library::Answer& answer) {
        if (done)
            done(answer);
    });
}

// store_ is declared after scheduler_ and caller_, so both exist when the store is built with
// them, and they are destroyed after it.
StoreAdapter::StoreAdapter(CommandClient& commands, QObject* parent)
    : QObject(parent)
    , caller_(commands, this)
    , store_(std::make_unique<model::Store>(caller_, scheduler_)) {
    store_->setListener([this](const model::StoreChange& change) { Q_EMIT changed(change); });
    store_->setSaveListener([this](bool ok) { Q_EMIT saveFinished(ok); });
    store_->setMessageListener(
        [this](const std::string& text) { Q_EMIT historyMessage(QString::fromStdString(text)); });
}

StoreAdapter::~StoreAdapter() {
    // Cleared so the destruction of store_, which follows this body, cannot emit signals through
    // them.
    store_->setListener({});
    store_->setSaveListener({});
    store_->setMessageListener({});
}

void StoreAdapter::start() {
    store_->start();
}

const Json& StoreAdapter::libraryStatus() const {
    // A static empty object, because the answered reference must outlive the call when the store
    // has no status or it is not an object.
    static const Json empty = Json::object();
    const auto& status = store_->library();
    return status && status->is_object() ? *status : empty;
}

const Json& StoreAdapter::list(Collection collection) const {
    const std::string key(model::keyOf(collection));
    return listOf(document(), key.c_str());
}

QString StoreAdapter::setting(const char* key, const QString& fallback) const {
    const Json& all = settings();
    auto it = all.find(key);
    // A value that is missing or not a string, such as a number, gives fallback.
    return it != all.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : fallback;
}

int StoreAdapter::documentCount() const {
    int n = 0;
    for (const Json& record : list(Collection::Documents))
        if (!flagOf(record, "gallery"))
            ++n;
    return n;
}

std::optional<QString> StoreAdapter::lastSaveError() const {
    if (const auto& error = store_->lastSaveError())
        return QString::fromStdString(*error);
    return std::nullopt;
}

std::optional<QString> StoreAdapter::takeNotice() {
    if (auto notice = store_->takeNotice())
        return QString::fromStdString(*notice);
    return std::nullopt;
}

void StoreAdapter::refreshLibrary(StatusDone done) {
    store_->refreshLibrary(std::move(done));
}

void StoreAdapter::locateLibrary(const std::function<std::optional<QString>(const QString&)>& pickFolder,
                                 std::function<void(const Result<std::optional<Json>>&)> done) {
    store_->locateLibrary(
        [&pickFolder](const std::string& title) -> std::optional<std::string> {
            if (auto folder = pickFolder(QString::fromStdString(title)))
                return utf8(*folder);
            return std::nullopt;
        },
        std::move(done));
}

void StoreAdapter::createNewLibrary(const QString& name, StatusDone done) {
    store_->createNewLibrary(utf8(name), std::nullopt, std::move(done));
}

void StoreAdapter::importLibraryArchive(const QString& zipPath, StatusDone done, const QString& destParent,
                                        std::function<void(quint64, quint64)> progress) {
    // Without progress the store runs the import itself; an empty destParent becomes nullopt.
    if (!progress) {
        store_->importLibraryArchive(
            utf8(zipPath), destParent.isEmpty() ? std::nullopt : std::optional<std::string>(utf8(destParent)),
            std::nullopt, std::move(done));
        return;
    }
    // With progress the command goes through the client, which passes it on; the library it made
    // active is then read as a refresh would.
    QPointer<StoreAdapter> self(this);
    caller_.client().call(
        "import_library",
        {{"zipPath", utf8(zipPath)},
         {"destParent", destParent.isEmpty() ? Json(nullptr) : Json(utf8(destParent))},
         {"name", nullptr}},
        this,
        [self, done = std::move(done)](const library::Answer& answer) {
            // self guards against the adapter being destroyed before the answer arrives.
            if (!self)
                return;
            if (!answer) {
                if (done)
                    done(answer.failure());
                return;
            }
            // On success the new status is read through refreshLibrary, which answers done.
            self->refreshLibrary(done);
        },
        std::move(progress));
}

bool StoreAdapter::flushAndWait(int timeoutMs) {
    store_->flush();
    // ExcludeUserInputEvents keeps clicks and keys from being handled while the loop waits for the
    // save or for timeoutMs to pass.
    return waitUntil([this] { return !store_->hasUnsavedChanges(); }, timeoutMs,
                     QEventLoop::ExcludeUserInputEvents);
}

} // namespace kh::app
