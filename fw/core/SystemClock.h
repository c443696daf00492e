// The production clock: window timers on Qt timers of the window thread, keyed by client and id
// like window timers are, and pauses that keep the window thread dispatching. The periods are a
// contract with the laser, so the timers are precise (a coarse one may fire 5 % early), and a
// tick that comes late (the window thread was busy) starts the next period afresh: Qt would
// otherwise catch up on the old schedule, and the next tick would come early.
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
    [[nodiscard]] std::int64_t tickLateMs() const override { return m_tickLateMs; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    using Key = std::pair<TimerClient*, int>;
    struct Running
    {
        Key key;
        int periodMs = 0;
        std::int64_t dueMs = 0; // when the next tick is due on this clock
    };
    std::map<Key, int> m_qtTimerOf;     // (client, id) -> Qt timer id
    std::map<int, Running> m_runningOf; // Qt timer id -> its window timer
    QElapsedTimer m_started;
    std::int64_t m_tickLateMs = 0;
};

// Window timers cannot run faster than this; shorter periods are raised to it.
inline constexpr int kMinimumTimerPeriodMs = 10;
// A tick later than this after it was due starts the next period afresh.
inline constexpr int kLateTickMs = 1;

} // namespace fw
