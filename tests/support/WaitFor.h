// Waits on a condition while the test's window thread keeps dispatching events, with a generous
// real-time bound so that a broken condition fails the test instead of hanging it.
#pragma once

#include "fw/core/WindowThread.h"

#include <QElapsedTimer>
#include <chrono>
#include <functional>

namespace testing_support {

inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    QElapsedTimer elapsed;
    elapsed.start();
    bool timedOut = false;
    fw::waitWhileDispatching([&] {
        if (condition())
            return true;
        timedOut = elapsed.elapsed() > bound.count();
        return timedOut;
    });
    return !timedOut || condition();
}

} // namespace testing_support
