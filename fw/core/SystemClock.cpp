/*
 * Maps the Clock interface onto Qt timers owned by this QObject. Two maps translate between a
 * (client, id) pair and the Qt timer id in both directions, so setting and killing look up the Qt
 * id, and timerEvent looks up the pair to route each Qt tick back to the client's onTimer.
 */
#include "fw/core/SystemClock.h"

#include <QEventLoop>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>

namespace fw {

SystemClock::SystemClock()
{
    m_started.start();
}

SystemClock::~SystemClock() = default;

void SystemClock::setTimer(TimerClient* client, int id, int periodMs)
{
    // Setting a (client, id) that already runs restarts it with the new period instead of adding a
    // second Qt timer.
    killTimer(client, id);
    // A period of 3 ms becomes 10 ms (kMinimumTimerPeriodMs).
    const int qtId = startTimer(std::max(periodMs, kMinimumTimerPeriodMs), Qt::PreciseTimer);
    // startTimer returns 0 when Qt could not start a timer; nothing is recorded then, and the
    // earlier timer is already gone.
    if (qtId == 0)
        return;
    m_qtTimerOf[{client, id}] = qtId;
    m_keyOf[qtId] = {client, id};
}

void SystemClock::killTimer(TimerClient* client, int id)
{
    const auto found = m_qtTimerOf.find({client, id});
    if (found == m_qtTimerOf.end())
        return;
    QObject::killTimer(found->second);
    m_keyOf.erase(found->second);
    m_qtTimerOf.erase(found);
}

void SystemClock::killAllTimers(TimerClient* client)
{
    for (auto it = m_qtTimerOf.begin(); it != m_qtTimerOf.end();) {
        if (it->first.first == client) {
            QObject::killTimer(it->second);
            m_keyOf.erase(it->second);
            // erase returns the next iterator, so the loop goes on over the map while removing.
            it = m_qtTimerOf.erase(it);
        } else {
            ++it;
        }
    }
}

void SystemClock::pause(int ms)
{
    // A local event loop keeps the thread dispatching timers and posted work until the single shot
    // quits it; a negative ms counts as 0.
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
    const auto found = m_keyOf.find(event->timerId());
    if (found == m_keyOf.end())
        return;
    // The tick may set or kill timers (its own included), so nothing found above is used after.
    const auto [client, id] = found->second;
    client->onTimer(id);
}

Clock& systemClock()
{
    static SystemClock* clock = new SystemClock; // lives until exit; Qt cleans its timers up
    return *clock;
}

} // namespace fw
