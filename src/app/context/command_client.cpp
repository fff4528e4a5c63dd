#include "app/context/command_client.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace kh::app {

void deliverToGui(const QPointer<QObject>& guard, std::function<void()> fn) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [guard, fn = std::move(fn)] {
                if (guard)
                    fn();
            },
            Qt::QueuedConnection);
}

CommandClient::CommandClient(std::shared_ptr<library::CommandBus> bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus)) {}

void CommandClient::call(const std::string& name, library::Json args, QObject* receiver, AnswerFn onAnswer,
                         ProgressFn onProgress) {
    // The worker hands results to the application object's thread; the receiver is checked there,
    // where it is safe to ask whether it still exists.
    QPointer<QObject> guard(receiver);
    const auto deliver = [guard](std::function<void()> fn) {
        deliverToGui(guard, std::move(fn));
    };
    library::ProgressSink sink;
    if (onProgress) {
        // A command may report every chunk it reads; the window hears a step of a thousandth at
        // most, so a big archive does not flood the event queue.
        auto lastStep = std::make_shared<std::int64_t>(-1);
        sink = [deliver, onProgress, lastStep](std::uint64_t done, std::uint64_t total) {
            const std::int64_t step = total == 0
                                          ? 0
                                          : static_cast<std::int64_t>(static_cast<double>(done) /
                                                                      static_cast<double>(total) * 1000);
            if (step == *lastStep && done != total)
                return;
            *lastStep = step;
            deliver([onProgress, done, total] { onProgress(done, total); });
        };
    }
    bus_->post(
        name, std::move(args),
        [deliver, onAnswer = std::move(onAnswer)](const library::Answer& answer) {
            if (onAnswer)
                deliver([onAnswer, answer] { onAnswer(answer); });
        },
        std::move(sink));
}

library::Answer CommandClient::callAndWait(const std::string& name, library::Json args) {
    return bus_->call(name, std::move(args));
}

} // namespace kh::app
