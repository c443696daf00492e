// How watch judges the laser, by the panel's watchdog rule: the watchdog looks once a period, and
// a look that finds no complete reply ("$NN;...*", as the receiver accepts it) since the last
// look finds the laser lost. So a laser is given up one to two periods after its last reply, and
// one lost reply (the next poll is answered within the period) is ridden through; bytes that make
// no reply never keep a silent laser alive. Pure: the caller gives the time, so tests run on a
// clock they move.
#pragma once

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
    // received so far. Looks that fell due while the caller was held up count as one, so that a
    // late caller does not give up a laser that it did not ask.
    [[nodiscard]] bool present(Clock::time_point now, std::uint64_t completed);

    [[nodiscard]] Clock::duration period() const { return m_period; }

private:
    Clock::duration m_period;
    Clock::time_point m_nextLook{};
    std::uint64_t m_seenAtLastLook = 0;
    bool m_lost = false;
};

} // namespace cli
