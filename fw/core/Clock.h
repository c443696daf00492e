// Window timers and short pauses of the window thread, behind one seam: production runs them
// on Qt timers (SystemClock), tests on VirtualClock, whose time moves only when the test says.
#pragma once

#include <cstdint>

namespace fw {

// Whatever owns window timers (the panel) receives their ticks here, on the window thread.
class TimerClient
{
public:
    virtual void onTimer(int id) = 0;

protected:
    ~TimerClient() = default;
};

class Clock
{
public:
    virtual ~Clock() = default;

    // Starts timer `id` of `client` with `periodMs`; a running timer of that id takes the new
    // period (and starts counting afresh), as window timers do.
    virtual void setTimer(TimerClient* client, int id, int periodMs) = 0;
    // Stops timer `id` of `client`; stopping a timer that does not run does nothing.
    virtual void killTimer(TimerClient* client, int id) = 0;
    // Forgets every timer of `client` (called when the client is destroyed).
    virtual void killAllTimers(TimerClient* client) = 0;
    // Waits `ms` milliseconds while the window thread goes on dispatching its events (ticks
    // included), so that the window never freezes.
    virtual void pause(int ms) = 0;
    // Milliseconds on this clock's time line.
    [[nodiscard]] virtual std::int64_t nowMs() const = 0;
};

// The clock that production code uses unless it is handed another one.
Clock& systemClock();

} // namespace fw
