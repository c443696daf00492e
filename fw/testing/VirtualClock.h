// A clock whose time moves only when a test says so. advance() fires every tick that falls due,
// in time order, exactly as window timers would have fired over that span; ticks may set and
// kill timers (their own included) and may pause, which advances time from inside a tick.
#pragma once

#include "fw/core/Clock.h"

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace fw {

class VirtualClock final : public Clock
{
public:
    void setTimer(TimerClient* client, int id, int periodMs) override;
    void killTimer(TimerClient* client, int id) override;
    void killAllTimers(TimerClient* client) override;
    // Records the pause, runs the pause hook (if any) and advances time by `ms`.
    void pause(int ms) override;
    [[nodiscard]] std::int64_t nowMs() const override { return m_now; }

    // Moves time forward by `ms`, firing the ticks that fall due on the way.
    void advance(int ms);
    // Moves time to the next tick of any timer and fires it; false when no timer runs.
    bool advanceToNextTick();

    // The period of a running timer, or nullopt when it does not run.
    [[nodiscard]] std::optional<int> period(const TimerClient* client, int id) const;
    [[nodiscard]] bool isRunning(const TimerClient* client, int id) const
    {
        return period(client, id).has_value();
    }
    // Milliseconds until the timer's next tick, or nullopt when it does not run.
    [[nodiscard]] std::optional<std::int64_t> dueIn(const TimerClient* client, int id) const;
    [[nodiscard]] std::size_t runningTimers() const { return m_timers.size(); }

    // Every pause asked for so far, in order.
    [[nodiscard]] const std::vector<int>& pauses() const { return m_pauses; }
    // Runs during each pause, before time moves (for example to let a test dispatch events).
    void setPauseHook(std::function<void(int ms)> hook) { m_pauseHook = std::move(hook); }

private:
    struct Timer
    {
        int period = 0;
        std::int64_t due = 0;
        std::uint64_t order = 0; // ties at one instant fire in the order the timers were set
    };
    using Key = std::pair<const TimerClient*, int>;

    [[nodiscard]] std::optional<std::pair<Key, TimerClient*>> nextDue(std::int64_t until) const;
    void fire(const Key& key, TimerClient* client);

    std::map<Key, Timer> m_timers;
    std::map<Key, TimerClient*> m_clients;
    std::int64_t m_now = 0;
    std::uint64_t m_nextOrder = 0;
    std::vector<int> m_pauses;
    std::function<void(int)> m_pauseHook;
};

} // namespace fw
