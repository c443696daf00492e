#include "cli/LinkJudge.h"

#include "protocol/LinkTimers.h"

#include <algorithm>
#include <cmath>

namespace cli {

using std::chrono::milliseconds;

WatchTiming watchTiming(double intervalS, int timeoutMs, bool timeoutGiven)
{
    const auto interval = milliseconds(std::llround(intervalS * 1000.0));
    const milliseconds fastPoll(protocol::kFastPollMs);
    const milliseconds slowPoll(protocol::kSlowPollMs);
    // As far as the panel's slow watchdog is beyond its poll.
    constexpr milliseconds kSlowMargin(protocol::kSlowWatchdogMs - protocol::kSlowPollMs);
    constexpr milliseconds kReplyTime(100); // what a reply may take to come, at the least
    WatchTiming timing{};
    timing.pollPeriod = std::max(interval, fastPoll);
    timing.watchdogPeriod = interval <= fastPoll   ? milliseconds(protocol::kFastWatchdogMs)
                            : interval <= slowPoll ? milliseconds(protocol::kSlowWatchdogMs)
                                                   : interval + kSlowMargin;
    // After a lost reply the chain is asked again at once: the laser is then silent for at most
    // a poll period, the wait and the next reply's time, which stays inside one watchdog period.
    const milliseconds timeout(timeoutMs);
    timing.replyWait =
        timeoutGiven ? timeout : std::min(timeout, timing.watchdogPeriod - timing.pollPeriod - kReplyTime);
    timing.watchdogPeriod =
        std::max(timing.watchdogPeriod, timing.pollPeriod + timing.replyWait + kReplyTime);
    return timing;
}

void LinkJudge::restart(Clock::time_point now, std::uint64_t completed)
{
    m_nextLook = now + m_period;
    m_watchdog.begin(completed);
    m_lost = false;
}

bool LinkJudge::present(Clock::time_point now, std::uint64_t completed)
{
    if (m_lost || now < m_nextLook)
        return !m_lost;
    // watch reads and asks on one thread: no reply waits unread in a handler, no box stands
    // inside a byte, and the looks missed while held up are this one look (kept).
    protocol::WatchdogLook look;
    look.replies = completed;
    m_lost = m_watchdog.look(look) == protocol::WatchdogVerdict::Silent;
    // The next look one period after the one that fell due last.
    const auto missed = (now - m_nextLook) / m_period;
    m_nextLook += (missed + 1) * m_period;
    return !m_lost;
}

} // namespace cli
