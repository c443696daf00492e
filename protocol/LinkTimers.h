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
    Poll,         // link lamp grey, start a status chain unless one is still awaited
    Watch,        // the watchdog looks at the link (LinkWatchdog.h judges)
};

// What the tick of timer `id` does.
[[nodiscard]] TickAction decideTick(int id);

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
