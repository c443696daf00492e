// The production clock on real Qt timers, with short periods: these tests check the bookkeeping
// (keys, replacement, killing from inside a tick), not the protocol's periods.
#include "fw/core/SystemClock.h"

#include "support/WaitFor.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using testing_support::waitFor;

namespace {

struct CountingClient : fw::TimerClient
{
    std::vector<int> ticks;
    std::function<void(int)> onTick;
    void timerTicked(int id) override
    {
        ticks.push_back(id);
        if (onTick)
            onTick(id);
    }
    [[nodiscard]] int countOf(int id) const
    {
        return static_cast<int>(std::count(ticks.begin(), ticks.end(), id));
    }
};

TEST(SystemClock, TimersOfOneClientAreKeyedById)
{
    fw::SystemClock clock;
    CountingClient client;
    clock.setTimer(&client, 1, 10);
    clock.setTimer(&client, 2, 10);
    ASSERT_TRUE(waitFor([&] { return client.countOf(1) >= 3 && client.countOf(2) >= 3; }));
    clock.killTimer(&client, 1);
    const int before = client.countOf(1);
    ASSERT_TRUE(waitFor([&] { return client.countOf(2) >= before + 5; }));
    EXPECT_EQ(client.countOf(1), before);
    clock.killAllTimers(&client);
}

TEST(SystemClock, SettingARunningTimerAgainReplacesItsPeriod)
{
    fw::SystemClock clock;
    CountingClient client;
    clock.setTimer(&client, 1, 10);
    clock.setTimer(&client, 1, 60000); // one timer of id 1, now with a long period
    CountingClient witness;
    clock.setTimer(&witness, 1, 10);
    ASSERT_TRUE(waitFor([&] { return witness.countOf(1) >= 5; }));
    EXPECT_EQ(client.countOf(1), 0);
    clock.killAllTimers(&client);
    clock.killAllTimers(&witness);
}

TEST(SystemClock, ATickMayKillItsOwnTimer)
{
    fw::SystemClock clock;
    CountingClient oneShot;
    oneShot.onTick = [&](int id) { clock.killTimer(&oneShot, id); };
    CountingClient witness;
    clock.setTimer(&oneShot, 5, 10);
    clock.setTimer(&witness, 1, 10);
    ASSERT_TRUE(waitFor([&] { return witness.countOf(1) >= 6; }));
    EXPECT_EQ(oneShot.countOf(5), 1);
    clock.killAllTimers(&witness);
}

TEST(SystemClock, ALateTickStartsTheNextPeriodAfresh)
{
    // The window thread is busy past a tick: the late tick comes as soon as it can, and the next
    // one a whole period after it. On the old schedule it would come early, and a poll would
    // follow the previous one in less than the laser's period.
    fw::SystemClock clock;
    CountingClient client;
    constexpr int kPeriodMs = 100;
    std::vector<std::int64_t> at;
    std::vector<std::int64_t> late;
    client.onTick = [&](int) {
        at.push_back(clock.nowMs());
        late.push_back(clock.tickLateMs());
        if (at.size() == 1) {
            const std::int64_t busyUntil = clock.nowMs() + kPeriodMs * 3 / 2;
            while (clock.nowMs() < busyUntil) {
            }
        }
    };
    clock.setTimer(&client, 1, kPeriodMs);
    ASSERT_TRUE(waitFor([&] { return at.size() >= 4; }));
    clock.killAllTimers(&client);
    EXPECT_GT(at[1] - at[0], kPeriodMs); // the late one, which the client can tell
    EXPECT_GE(late[1], kPeriodMs / 4);
    EXPECT_EQ(clock.tickLateMs(), 0); // outside a tick
    for (std::size_t tick = 2; tick < at.size(); ++tick)
        EXPECT_GE(at[tick] - at[tick - 1], kPeriodMs - fw::kLateTickMs) << "tick " << tick;
}

TEST(SystemClock, WindowTimersArePrecise)
{
    fw::SystemClock clock;
    CountingClient client;
    clock.setTimer(&client, 1, 1800);
    clock.setTimer(&client, 2, 2300);
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance()->registeredTimers(&clock);
    ASSERT_EQ(timers.size(), 2);
    for (const QAbstractEventDispatcher::TimerInfo& timer : timers)
        EXPECT_EQ(timer.timerType, Qt::PreciseTimer) << timer.interval;
    clock.killAllTimers(&client);
}

TEST(SystemClock, PauseKeepsDispatchingEvents)
{
    fw::SystemClock clock;
    bool queuedCallRan = false;
    QTimer::singleShot(0, [&] { queuedCallRan = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    clock.pause(30);
    EXPECT_TRUE(queuedCallRan);
    EXPECT_GE(elapsed.elapsed(), 29);
}

TEST(SystemClock, NowMovesForward)
{
    fw::SystemClock clock;
    const auto start = clock.nowMs();
    clock.pause(15);
    EXPECT_GE(clock.nowMs() - start, 14);
}

} // namespace
