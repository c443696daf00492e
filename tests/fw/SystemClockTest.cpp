// The production clock on real Qt timers, with short periods: these tests check the bookkeeping
// (keys, replacement, killing from inside a tick), not the protocol's periods.
#include "fw/core/SystemClock.h"

#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testing_support::waitFor;

namespace {

// Records each tick's timer id in arrival order, then calls onTick if it is set, so a test can act
// from inside a tick, for example by killing the timer that just fired.
struct CountingClient : fw::TimerClient
{
    std::vector<int> ticks;
    std::function<void(int)> onTick;
    void onTimer(int id) override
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
    // Both timers must keep ticking side by side, which shows that two ids of one client are two
    // separate timers.
    ASSERT_TRUE(waitFor([&] { return client.countOf(1) >= 3 && client.countOf(2) >= 3; }));
    clock.killTimer(&client, 1);
    // Counted just after the kill. The next wait gives timer 1 about five more 10 ms periods in
    // which it would have ticked if the kill had failed.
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
    // The witness runs its own 10 ms timer, so its five ticks show that about 50 ms went by; had
    // the first period of 10 ms survived, client would have ticked too.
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
    // The tick kills its own timer from inside onTimer. Six witness periods later, exactly one
    // tick of id 5 shows that the kill held and nothing fired again.
    oneShot.onTick = [&](int id) { clock.killTimer(&oneShot, id); };
    CountingClient witness;
    clock.setTimer(&oneShot, 5, 10);
    clock.setTimer(&witness, 1, 10);
    ASSERT_TRUE(waitFor([&] { return witness.countOf(1) >= 6; }));
    EXPECT_EQ(oneShot.countOf(5), 1);
    clock.killAllTimers(&witness);
}

TEST(SystemClock, PauseKeepsDispatchingEvents)
{
    fw::SystemClock clock;
    bool queuedCallRan = false;
    QTimer::singleShot(0, [&] { queuedCallRan = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    // The zero-delay single shot queued above can only run if pause dispatches events while it
    // waits.
    clock.pause(30);
    EXPECT_TRUE(queuedCallRan);
    // One millisecond below the pause, to allow for rounding between the two clocks.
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
