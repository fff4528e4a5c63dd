// The window's side of the command bus: answers and progress arrive on the GUI thread, and are
// dropped when the object that asked is gone.
#pragma once

#include "core/library/command_bus.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace kh::app {

// Runs `fn` on the application object's thread, unless `guard`'s object is gone by then.
void deliverToGui(const QPointer<QObject>& guard, std::function<void()> fn);

class CommandClient : public QObject {
    Q_OBJECT
public:
    using AnswerFn = std::function<void(const library::Answer&)>;
    using ProgressFn = std::function<void(quint64 done, quint64 total)>;

    explicit CommandClient(std::shared_ptr<library::CommandBus> bus, QObject* parent = nullptr);

    // Queues a command; `onAnswer` (and `onProgress`) run on `receiver`'s thread, and not at all
    // once `receiver` has been destroyed.
    void call(const std::string& name, library::Json args, QObject* receiver, AnswerFn onAnswer,
              ProgressFn onProgress = {});

    // Waits for the answer. For start-up and tests; views use call().
    library::Answer callAndWait(const std::string& name, library::Json args);

    library::CommandBus& bus() { return *bus_; }

private:
    std::shared_ptr<library::CommandBus> bus_;
};

} // namespace kh::app
