// The data store in the window: the core store driven by Qt timers and the command bus, with its
// changes turned into a signal.
#pragma once

#include "app/frame/app_store.h"
#include "core/model/scheduler.h"
#include "core/model/store.h"

#include <QHash>
#include <QTimer>

#include <memory>

namespace kh::app {

class CommandClient;

// Timers on the GUI event loop.
class QtScheduler final : public model::Scheduler {
public:
    TimerId schedule(std::int64_t delayMs, std::function<void()> task) override;
    void cancel(TimerId id) override;

private:
    TimerId next_ = 1;
    QHash<TimerId, QTimer*> timers_;
};

// Commands through the bus; answers arrive on the GUI thread, in call order.
class BusCaller final : public model::CommandCaller {
public:
    BusCaller(CommandClient& client, QObject* receiver)
        : client_(client)
        , receiver_(receiver) {}
    void call(const std::string& name, library::Json args, Done done) override;

private:
    CommandClient& client_;
    QObject* receiver_;
};

class StoreAdapter final : public AppStore {
    Q_OBJECT
public:
    explicit StoreAdapter(CommandClient& commands, QObject* parent = nullptr);
    ~StoreAdapter() override;

    model::Store& store() { return *store_; }
    model::Store* modelStore() override { return store_.get(); }
    CommandClient* commands() override { return &commands_; }
    void start();

    bool isReady() const override { return store_->ready(); }
    QString libraryState() const override { return QString::fromStdString(store_->libraryState()); }
    const Json& document() const override { return store_->data(); }
    void updateSettings(const Json& patch) override { store_->updateSettings(patch); }
    std::optional<QString> takeNotice() override;

    // Saves a waiting change now and waits up to `timeoutMs` for it to reach the library.
    // Returns whether everything is saved.
    bool flushAndWait(int timeoutMs);

private:
    CommandClient& commands_;
    QtScheduler scheduler_;
    BusCaller caller_;
    std::unique_ptr<model::Store> store_;
};

} // namespace kh::app
