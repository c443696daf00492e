#include "fw/core/SystemClock.h"

#include <QEventLoop>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <utility>

namespace fw {

SystemClock::SystemClock()
{
    m_started.start();
}

SystemClock::~SystemClock() = default;

void SystemClock::setTimer(TimerClient* client, int id, int periodMs)
{
    killTimer(client, id);
    const int period = std::max(periodMs, kMinimumTimerPeriodMs);
    const int qtId = startTimer(period, Qt::PreciseTimer);
    if (qtId == 0)
        return;
    m_qtTimerOf[{client, id}] = qtId;
    m_runningOf[qtId] = {{client, id}, period, nowMs() + period};
}

void SystemClock::killTimer(TimerClient* client, int id)
{
    const auto found = m_qtTimerOf.find({client, id});
    if (found == m_qtTimerOf.end())
        return;
    QObject::killTimer(found->second);
    m_runningOf.erase(found->second);
    m_qtTimerOf.erase(found);
}

void SystemClock::killAllTimers(TimerClient* client)
{
    for (auto it = m_qtTimerOf.begin(); it != m_qtTimerOf.end();) {
        if (it->first.first == client) {
            QObject::killTimer(it->second);
            m_runningOf.erase(it->second);
            it = m_qtTimerOf.erase(it);
        } else {
            ++it;
        }
    }
}

void SystemClock::pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

std::int64_t SystemClock::nowMs() const
{
    return m_started.elapsed();
}

void SystemClock::timerEvent(QTimerEvent* event)
{
    const auto found = m_runningOf.find(event->timerId());
    if (found == m_runningOf.end())
        return;
    Running& running = found->second;
    const auto [client, id] = running.key;
    const std::int64_t late = std::max<std::int64_t>(nowMs() - running.dueMs, 0);
    if (late > kLateTickMs)
        setTimer(client, id, running.periodMs); // late: a whole period to the next tick
    else
        running.dueMs += running.periodMs;
    // The tick may set or kill timers (its own included), so nothing found above is used after.
    const std::int64_t outerLate = std::exchange(m_tickLateMs, late);
    client->timerTicked(id);
    m_tickLateMs = outerLate;
}

Clock& systemClock()
{
    static SystemClock* clock = new SystemClock; // lives until exit; Qt cleans its timers up
    return *clock;
}

} // namespace fw
