/*
 * Pumps the event loop until `done()` holds or the deadline passes; the 10 ms timer wakes each
 * blocking wait so both get rechecked.
 */
#include "app/context/event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace kh::app {

bool waitUntil(const std::function<bool()>& done, int timeoutMs, QEventLoop::ProcessEventsFlags flags) {
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(10);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace kh::app
