// Work for a worker thread whose result the window takes: the work runs on the shared thread pool
// and answers what to do with its result, which then runs on the GUI thread.
#pragma once

#include <QObject>

#include <functional>

namespace kh::app {

// Runs `work` on a worker thread, then the function it answers on the GUI thread, unless `guard`
// is gone by then.
void runAside(QObject* guard, std::function<std::function<void()>()> work);

} // namespace kh::app
