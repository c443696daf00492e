// The production clock: window timers on Qt timers of the window thread, keyed by client and id
// like window timers are, and pauses that keep the window thread dispatching.
#pragma once

#include "fw/core/Clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <map>
#include <utility>

namespace fw {

class SystemClock final : public QObject, public Clock
{
public:
    SystemClock();
    ~SystemClock() override;

    void setTimer(TimerClient* client, int id, int periodMs) override;
    void killTimer(TimerClient* client, int id) override;
    void killAllTimers(TimerClient* client) override;
    void pause(int ms) override;
    [[nodiscard]] std::int64_t nowMs() const override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    using Key = std::pair<TimerClient*, int>;
    std::map<Key, int> m_qtTimerOf; // (client, id) -> Qt timer id
    std::map<int, Key> m_keyOf;     // Qt timer id -> (client, id)
    QElapsedTimer m_started;
};

// Window timers cannot run faster than this; shorter periods are raised to it.
inline constexpr int kMinimumTimerPeriodMs = 10;

} // namespace fw
