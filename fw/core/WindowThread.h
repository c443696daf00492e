// The window thread is the application's main (GUI) thread. These helpers let other code run
// work there and let the window thread wait for something without ever stopping dispatch.
#pragma once

#include <chrono>
#include <functional>

namespace fw {

// True on the thread that runs the window (the QCoreApplication's thread).
[[nodiscard]] bool onWindowThread();

// Queues `job` to run on the window thread from its event loop. Returns false when there is no
// application to run it.
bool postToWindowThread(std::function<void()> job);

// On the window thread: dispatches events (timers, deliveries from other threads, input) until
// `done()` holds. `done` is checked at least every `recheck`, and each time an event has been
// handled. Without an application it simply waits.
void waitWhileDispatching(const std::function<bool()>& done,
                          std::chrono::milliseconds recheck = std::chrono::milliseconds(1));

} // namespace fw
