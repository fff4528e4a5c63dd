// Waiting on the GUI thread for something that finishes elsewhere (a worker's answer, a save)
// while its events are still delivered, without spinning.
#pragma once

#include <QEventLoop>

#include <functional>

namespace kh::app {

// Handles events until `done()` holds or `timeoutMs` has passed; returns `done()`. The thread
// sleeps between events (a short timer wakes it to look again), so a worker it waits for keeps
// the processor to itself.
bool waitUntil(const std::function<bool()>& done, int timeoutMs,
               QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

} // namespace kh::app
