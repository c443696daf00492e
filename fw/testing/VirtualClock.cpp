/*
 * Keeps timers as plain records of period, next due time and a sequence number, keyed by (client,
 * id), with the non-const client pointer in a second map. advance and pause repeatedly ask nextDue
 * for the earliest timer due by the target time and fire it, so a tick can change the set of
 * timers and the next lookup sees the change; time is then set to the target. fire moves a timer's
 * due time forward one period before calling its client.
 */
#include "fw/testing/VirtualClock.h"

#include "fw/core/SystemClock.h"

#include <algorithm>
#include <limits>

namespace fw {

void VirtualClock::setTimer(TimerClient* client, int id, int periodMs)
{
    const int period = std::max(periodMs, kMinimumTimerPeriodMs);
    const Key key{client, id};
    // Setting an existing timer replaces it: its first tick is one period from now and it gets a
    // new order. Example: at m_now 100, setTimer(c, 1, 5) gives period 10, due 110.
    m_timers[key] = Timer{period, m_now + period, m_nextOrder++};
    // The key holds a const pointer; this map keeps the non-const one that onTimer needs.
    m_clients[key] = client;
}

void VirtualClock::killTimer(TimerClient* client, int id)
{
    m_timers.erase({client, id});
    m_clients.erase({client, id});
}

void VirtualClock::killAllTimers(TimerClient* client)
{
    std::erase_if(m_timers, [client](const auto& entry) { return entry.first.first == client; });
    std::erase_if(m_clients, [client](const auto& entry) { return entry.first.first == client; });
}

void VirtualClock::pause(int ms)
{
    m_pauses.push_back(ms);
    if (m_pauseHook)
        m_pauseHook(ms);
    // The recorded pause keeps the value as asked; only the advance is clamped to 0.
    advance(std::max(ms, 0));
}

std::optional<std::pair<VirtualClock::Key, TimerClient*>> VirtualClock::nextDue(std::int64_t until) const
{
    const std::pair<const Key, Timer>* best = nullptr;
    for (const auto& entry : m_timers) {
        // Timers due after `until` are skipped; among the rest the earliest due wins, and a tie
        // goes to the smallest order, the one set or last fired first.
        if (entry.second.due > until)
            continue;
        if (!best || entry.second.due < best->second.due ||
            (entry.second.due == best->second.due && entry.second.order < best->second.order))
            best = &entry;
    }
    if (!best)
        return std::nullopt;
    return std::make_pair(best->first, m_clients.at(best->first));
}

void VirtualClock::fire(const Key& key, TimerClient* client)
{
    Timer& timer = m_timers.at(key);
    // max keeps time from going backwards when a nested pause already moved m_now past this
    // timer's due time.
    m_now = std::max(m_now, timer.due);
    // The timer is rescheduled before the call, so a killTimer or setTimer inside the tick is not
    // overwritten afterwards, and the reference is not touched after onTimer.
    timer.due += timer.period;
    timer.order = m_nextOrder++;
    // The tick may kill or re-set this timer, set others, or pause (advancing time re-entrantly).
    client->onTimer(key.second);
}

void VirtualClock::advance(int ms)
{
    const std::int64_t target = m_now + std::max(ms, 0);
    // Example: at 0 with one 10 ms timer, advance(25) fires at 10 and at 20, then time becomes 25
    // and the next tick is due at 30.
    while (const auto next = nextDue(target))
        fire(next->first, next->second);
    // max: a tick that paused may already have moved time past the target.
    m_now = std::max(m_now, target);
}

bool VirtualClock::advanceToNextTick()
{
    // No bound on the due time: time jumps to the earliest timer however far away it is.
    const auto next = nextDue(std::numeric_limits<std::int64_t>::max());
    if (!next)
        return false;
    fire(next->first, next->second);
    return true;
}

std::optional<int> VirtualClock::period(const TimerClient* client, int id) const
{
    const auto found = m_timers.find({client, id});
    if (found == m_timers.end())
        return std::nullopt;
    return found->second.period;
}

std::optional<std::int64_t> VirtualClock::dueIn(const TimerClient* client, int id) const
{
    const auto found = m_timers.find({client, id});
    if (found == m_timers.end())
        return std::nullopt;
    return found->second.due - m_now;
}

} // namespace fw
