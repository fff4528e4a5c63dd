/*
 * Runs work on the global thread pool and posts the function it answers to the GUI thread.
 */
#include "app/context/run_aside.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace kh::app {

void runAside(QObject* guard, std::function<std::function<void()>()> work) {
    QPointer<QObject> alive(guard);
    QThreadPool::globalInstance()->start([alive, work = std::move(work)] {
        std::function<void()> done = work();
        QMetaObject::invokeMethod(
            qApp,
            [alive, done = std::move(done)] {
                // Skipped when guard was destroyed meanwhile or work answered an empty function.
                if (alive && done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

} // namespace kh::app
