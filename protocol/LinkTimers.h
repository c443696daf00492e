// The three window timers that drive the query chains and watch the link, and what each tick
// does. Pure decisions: the panel carries them out on its clock, so tests run on virtual time.
#pragma once

namespace protocol {

// Timer ids and periods of the panel window.
inline constexpr int TIMER_POLL = 1;
inline constexpr int TIMER_WATCHDOG = 2;
inline constexpr int TIMER_START = 5;

inline constexpr int kStartDelayMs = 1200; // once, after a successful connect
inline constexpr int kFastPollMs = 500;    // from the start timer's tick
inline constexpr int kFastWatchdogMs = 800;
inline constexpr int kSlowPollMs = 1800; // after the first confirmed operator command
inline constexpr int kSlowWatchdogMs = 2300;

enum class TickAction
{
    Ignore,       // not one of the link's timers
    StartPolling, // start poll and watchdog with the fast periods, stop the start timer
    Poll,         // link lamp grey, send the first status query
    KeepAlive,    // the laser was heard since the last look: clear the mark
    Disconnect,   // the laser fell silent: disconnect as the operator would
    HoldWatchdog, // no byte can arrive while a box opened inside a byte's handling is shown
};

// What the watchdog knows at its look.
struct WatchdogLook
{
    bool replySeen = false;     // a reply completed (was handled) since the last look
    bool lineHeard = false;     // the line delivered bytes since the last look, or holds bytes
                                // the window thread has not handled yet
    bool boxInsideByte = false; // the tick is dispatched by a box opened while a received byte
                                // was being handled
    bool windowHeldUp = false;  // a poll or this look came late: the window thread was held up,
                                // so the laser may not have been asked in time
};

// What the tick of timer `id` does. The link counts as alive when the line delivered, whatever
// the window thread has handled so far: a window thread that is late (a busy machine, an
// accessibility client walking the window) must not take a live laser for a silent one. While a
// box opened inside a byte's handling is shown, the link cannot deliver, so the watchdog holds
// and leaves the mark alone; it holds as well for a period in which the window thread was held
// up, since the poll of that period may have gone out late or not at all.
[[nodiscard]] TickAction decideTick(int id, const WatchdogLook& look);

// The link as the timers see it.
enum class LinkState
{
    Offline,
    Starting,
    Polling,
    Awaiting,
    Held,
    Unknown
};

[[nodiscard]] LinkState linkState(bool portOpen, bool startRunning, bool pollRunning, bool watchdogRunning,
                                  bool userCommand);

} // namespace protocol
