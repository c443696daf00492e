// How watch judges the laser: the panel's watchdog (protocol/LinkWatchdog.h) on watch's own pace.
// Here only when the watchdog looks: once a period, on the clock the caller gives, so tests run
// on a clock they move. What counts as a reply (protocol::ReplyScanner, over the bytes as the
// link reads them) and the verdict of each look are the panel's: a laser is given up one to two
// periods after its last complete reply, one lost reply (the next poll is answered within the
// period) is ridden through, and bytes that make no reply never keep a silent laser alive.
#pragma once

#include "protocol/LinkWatchdog.h"

#include <chrono>
#include <cstdint>

namespace cli {

// watch's pace: how often a chain is asked, how long one reply is waited for before the chain is
// asked again, and the watchdog's period.
struct WatchTiming
{
    std::chrono::milliseconds pollPeriod;
    std::chrono::milliseconds replyWait;
    std::chrono::milliseconds watchdogPeriod;
};

// The panel's periods (poll 0.5 s, watchdog 0.8 s; slowly 1.8 s and 2.3 s) for the interval they
// cover, and beyond them a watchdog half a second longer than the interval. A reply is waited
// for as long as leaves room for the chain asked again at once and answered within the
// watchdog's period (0.2 s polling fast, 0.4 s slowly; at most `timeoutMs`), so one lost reply
// never costs the laser. A --timeout given on the command line is waited for whole, and the
// watchdog's period is then long enough for it.
[[nodiscard]] WatchTiming watchTiming(double intervalS, int timeoutMs, bool timeoutGiven);

class LinkJudge
{
public:
    using Clock = std::chrono::steady_clock;

    explicit LinkJudge(Clock::duration period) : m_period(period) {}

    // The laser answered (a read-out, a reopened line): the looks begin one period from `now`.
    // `completed` is the count of complete replies so far.
    void restart(Clock::time_point now, std::uint64_t completed);

    // Whether the laser still counts as present at `now`, with `completed` complete replies
    // read so far; once the watchdog finds it silent, it stays lost until restart(). Looks that
    // fell due while the caller was held up count as one, so that a late caller does not give up
    // a laser that it did not ask.
    [[nodiscard]] bool present(Clock::time_point now, std::uint64_t completed);

    [[nodiscard]] Clock::duration period() const { return m_period; }

private:
    Clock::duration m_period;
    Clock::time_point m_nextLook{};
    protocol::LinkWatchdog m_watchdog;
    bool m_lost = false;
};

} // namespace cli
