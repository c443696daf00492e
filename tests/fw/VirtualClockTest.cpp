/*
 * Checks the test clock, whose time moves only through advance, pause and advanceToNextTick, and
 * which fires due ticks on their clients in time order. A parameterised suite runs each Scenario:
 * its setUp starts timers and installs per-id actions on a ScriptedClient, one advance follows,
 * and the log of (time, id) ticks must equal the expected list. Actions let a tick kill, restart
 * or reset timers, or pause the clock from inside the callback. Separate tests cover a pause that
 * runs past an advance, the reported period and due time, per-client killing, stepping to the next
 * tick and the pause hook.
 */
#include "fw/testing/VirtualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// One logged tick: the virtual time in ms at which onTimer ran, and the timer id. The defaulted ==
// lets EXPECT_EQ compare whole logs.
struct Tick
{
    std::int64_t at;
    int id;
    bool operator==(const Tick&) const = default;
};

// Lets a failing comparison print each entry, for example {500 ms, timer 1}.
std::ostream& operator<<(std::ostream& out, const Tick& tick)
{
    return out << "{" << tick.at << " ms, timer " << tick.id << "}";
}

// Logs every tick and runs the action given for that timer id, if any.
struct ScriptedClient : fw::TimerClient
{
    // Must be set before any tick fires, because onTimer dereferences it to stamp each entry.
    fw::VirtualClock* clock = nullptr;
    std::vector<Tick> log;
    std::map<int, std::function<void(ScriptedClient&)>> actions;

    void onTimer(int id) override
    {
        log.push_back({clock->nowMs(), id});
        // The action runs after the entry is logged, so a tick that kills itself still appears
        // once.
        if (const auto found = actions.find(id); found != actions.end())
            found->second(*this);
    }
};

struct Scenario
{
    std::string name;
    // Starts timers and may install actions. Lambdas capture the clock by reference, and it lives
    // for the whole test.
    std::function<void(fw::VirtualClock&, ScriptedClient&)> setUp;
    int advanceMs;
    std::vector<Tick> expected;
};

class VirtualClockScenario : public testing::TestWithParam<Scenario>
{
};

TEST_P(VirtualClockScenario, FiresDueTicksInTimeOrder)
{
    fw::VirtualClock clock;
    ScriptedClient client;
    client.clock = &clock;
    GetParam().setUp(clock, client);
    clock.advance(GetParam().advanceMs);
    EXPECT_EQ(client.log, GetParam().expected);
    // The clock ends exactly at advanceMs, even where a tick paused inside the advance.
    EXPECT_EQ(clock.nowMs(), GetParam().advanceMs);
}

const Scenario kScenarios[] = {
    {"TwoPeriodsInterleave",
     [](fw::VirtualClock& c, ScriptedClient& s) {
         c.setTimer(&s, 1, 500);
         c.setTimer(&s, 2, 800);
     },
     1600,
     {{500, 1}, {800, 2}, {1000, 1}, {1500, 1}, {1600, 2}}},
    {"SameInstantFiresTheLongestWaitingFirst",
     [](fw::VirtualClock& c, ScriptedClient& s) {
         c.setTimer(&s, 2, 400);
         // Both are due at 400. Timer 2 has waited since 0, but timer 1 only since its tick at
         // 200, so timer 2 fires first.
         c.setTimer(&s, 1, 200);
     },
     400,
     {{200, 1}, {400, 2}, {400, 1}}},
    {"OneShotKillsItself",
     [](fw::VirtualClock& c, ScriptedClient& s) {
         c.setTimer(&s, 5, 1200);
         s.actions[5] = [&c](ScriptedClient& self) { c.killTimer(&self, 5); };
     },
     5000,
     {{1200, 5}}},
    {"TickStartsOtherTimers",
     [](fw::VirtualClock& c, ScriptedClient& s) {
         c.setTimer(&s, 5, 1200);
         s.actions[5] = [&c](ScriptedClient& self) {
             c.killTimer(&self, 5);
             // New timers count from the tick's time: 1200+500 gives 1700, 2200 and 2700; 1200+800
             // gives 2000, and 2800 is past the end.
             c.setTimer(&self, 1, 500);
             c.setTimer(&self, 2, 800);
         };
     },
     2700,
     {{1200, 5}, {1700, 1}, {2000, 2}, {2200, 1}, {2700, 1}}},
    {"TickResetsItsOwnPeriod",
     [](fw::VirtualClock& c, ScriptedClient& s) {
         c.setTimer(&s, 1, 500);
         // Setting the running timer from its own tick restarts the period at that instant:
         // 500+1800=2300, then 4100. The next one, 5900, lies past 4200.
         s.actions[1] = [&c](ScriptedClient& self) { c.setTimer(&self, 1, 1800); };
     },
     4200,
     {{500, 1}, {2300, 1}, {4100, 1}}},
    {"TickKillsAnotherDueAtTheSameInstant",
     [](fw::VirtualClock& c, ScriptedClient& s) {
         c.setTimer(&s, 1, 1000);
         c.setTimer(&s, 2, 1000);
         // Timer 2 is also due at 1000, but it is killed before its turn, so neither of its ticks
         // is logged.
         s.actions[1] = [&c](ScriptedClient& self) { c.killTimer(&self, 2); };
     },
     2000,
     {{1000, 1}, {2000, 1}}},
    {"PauseInsideTickFiresNestedTicks",
     [](fw::VirtualClock& c, ScriptedClient& s) {
         c.setTimer(&s, 1, 100);
         c.setTimer(&s, 3, 1000);
         s.actions[3] = [&c](ScriptedClient& self) {
             c.killTimer(&self, 3);
             // Timer 3 fires first at 1000, having waited since 0 while timer 1 waited only since
             // 900. Its pause moves time to 1250 and fires timer 1 at 1000, 1100 and 1200 nested
             // inside. The outer advance then goes on at 1300 and 1400, so every 100 ms tick is
             // logged once.
             c.pause(250);
         };
     },
     1400,
     {{100, 1},
      {200, 1},
      {300, 1},
      {400, 1},
      {500, 1},
      {600, 1},
      {700, 1},
      {800, 1},
      {900, 1},
      {1000, 3},
      {1000, 1},
      {1100, 1},
      {1200, 1},
      {1300, 1},
      {1400, 1}}},
    {"PeriodBelowTheMinimumIsRaised",
     [](fw::VirtualClock& c, ScriptedClient& s) { c.setTimer(&s, 7, 0); },
     30,
     {{10, 7}, {20, 7}, {30, 7}}},
};

INSTANTIATE_TEST_SUITE_P(Ticks, VirtualClockScenario, testing::ValuesIn(kScenarios),
                         [](const auto& info) { return info.param.name; });

TEST(VirtualClock, PauseInsideTickMovesTimeOnlyForward)
{
    fw::VirtualClock clock;
    ScriptedClient client;
    client.clock = &clock;
    clock.setTimer(&client, 1, 100);
    client.actions[1] = [&clock](ScriptedClient& self) {
        clock.killTimer(&self, 1);
        // Time moves from 100 to 600. The outer advance to 200 then finds time already past its
        // end, and it does not move back.
        clock.pause(500); // beyond the end of the outer advance
    };
    clock.advance(200);
    EXPECT_EQ(clock.nowMs(), 600);
    // pauses() records each requested duration.
    EXPECT_EQ(clock.pauses(), std::vector<int>{500});
}

TEST(VirtualClock, ReportsPeriodAndDueTimeOfRunningTimers)
{
    fw::VirtualClock clock;
    ScriptedClient client;
    client.clock = &clock;
    clock.setTimer(&client, 1, 500);
    clock.advance(300);
    EXPECT_EQ(clock.period(&client, 1), 500);
    // Started at 0 with a period of 500, so at 300 it is due in 200.
    EXPECT_EQ(clock.dueIn(&client, 1), 200);
    clock.setTimer(&client, 1, 1800);
    EXPECT_EQ(clock.period(&client, 1), 1800);
    // Setting it again restarts the count, so it is due after the full new period.
    EXPECT_EQ(clock.dueIn(&client, 1), 1800);
    // An id that was never set has no period.
    EXPECT_EQ(clock.period(&client, 2), std::nullopt);
    clock.killTimer(&client, 1);
    EXPECT_FALSE(clock.isRunning(&client, 1));
    // The second kill must not fail, and the running count stays at zero.
    clock.killTimer(&client, 1); // killing a stopped timer does nothing
    EXPECT_EQ(clock.runningTimers(), 0u);
}

TEST(VirtualClock, KillAllTimersForgetsOnlyThatClient)
{
    fw::VirtualClock clock;
    ScriptedClient first;
    ScriptedClient second;
    first.clock = second.clock = &clock;
    clock.setTimer(&first, 1, 100);
    clock.setTimer(&first, 2, 100);
    clock.setTimer(&second, 1, 100);
    // Only first's two timers go; second's timer with the same id 1 keeps running.
    clock.killAllTimers(&first);
    clock.advance(100);
    EXPECT_TRUE(first.log.empty());
    EXPECT_EQ(second.log, (std::vector<Tick>{{100, 1}}));
}

TEST(VirtualClock, AdvanceToNextTickJumpsToTheEarliest)
{
    fw::VirtualClock clock;
    ScriptedClient client;
    client.clock = &clock;
    // With no timers there is no tick to jump to, so this returns false.
    EXPECT_FALSE(clock.advanceToNextTick());
    clock.setTimer(&client, 2, 800);
    clock.setTimer(&client, 1, 500);
    // Each call jumps to the earliest due tick, 500 and then 800, whatever order the timers were
    // set in.
    ASSERT_TRUE(clock.advanceToNextTick());
    ASSERT_TRUE(clock.advanceToNextTick());
    EXPECT_EQ(client.log, (std::vector<Tick>{{500, 1}, {800, 2}}));
}

TEST(VirtualClock, PauseHookRunsBeforeTimeMoves)
{
    fw::VirtualClock clock;
    std::vector<std::int64_t> seenAt;
    clock.setPauseHook([&](int ms) {
        EXPECT_EQ(ms, 200);
        // The hook sees time at 50, before the 200 ms pause is added; afterwards the clock reads
        // 250.
        seenAt.push_back(clock.nowMs());
    });
    clock.advance(50);
    clock.pause(200);
    EXPECT_EQ(seenAt, std::vector<std::int64_t>{50});
    EXPECT_EQ(clock.nowMs(), 250);
}

} // namespace
