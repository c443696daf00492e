// watch's judgement of the laser on a clock the test moves: the panel's watchdog rule (a look
// each period finds a complete reply since the last look, or the laser lost), and the pace
// that makes one lost reply cost one poll, never the laser.
#include "cli/LinkJudge.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using cli::LinkJudge;
using cli::watchTiming;
using Time = LinkJudge::Clock::time_point;

TEST(WatchTiming, ThePanelsPeriodsForTheIntervalTheyCover)
{
    struct Case
    {
        double intervalS;
        int timeoutMs;
        bool timeoutGiven;
        std::chrono::milliseconds poll, wait, watchdog;
    };
    const Case cases[] = {
        {0.5, 1000, false, 500ms, 200ms, 800ms},     {0, 1000, false, 500ms, 200ms, 800ms},
        {0.1, 1000, false, 500ms, 200ms, 800ms},     {0.5, 150, false, 500ms, 150ms, 800ms},
        {1.0, 1000, false, 1000ms, 1000ms, 2300ms},  {1.8, 1000, false, 1800ms, 400ms, 2300ms},
        {10, 1000, false, 10000ms, 400ms, 10500ms},  {0.5, 200, true, 500ms, 200ms, 800ms},
        {0.5, 60000, true, 500ms, 60000ms, 60600ms}, {1.8, 3000, true, 1800ms, 3000ms, 4900ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.intervalS << " s, " << c.timeoutMs << " ms");
        const cli::WatchTiming timing = watchTiming(c.intervalS, c.timeoutMs, c.timeoutGiven);
        EXPECT_EQ(timing.pollPeriod, c.poll);
        EXPECT_EQ(timing.replyWait, c.wait);
        EXPECT_EQ(timing.watchdogPeriod, c.watchdog);
    }
}

// watch's loop on the judge's clock: a chain is asked when due, answered after `replyTime`
// unless this poll's reply is lost; a lost reply is waited for, then the chain is asked again
// at once. One reply lost in seven, wherever it falls, never costs the laser.
TEST(LinkJudge, OneLostReplyIsRiddenThrough)
{
    for (const double intervalS : {0.0, 0.1, 0.5, 1.0, 1.8, 5.0})
        for (const auto replyTime : {1ms, 20ms, 90ms}) {
            SCOPED_TRACE(testing::Message()
                         << intervalS << " s, replies after " << replyTime.count() << " ms");
            const cli::WatchTiming timing = watchTiming(intervalS, 1000, false);
            const auto interval = std::chrono::milliseconds(static_cast<int>(intervalS * 1000));
            LinkJudge judge(timing.watchdogPeriod);
            Time now{};
            Time due = now;
            std::uint64_t replies = 0;
            judge.restart(now, replies);
            for (int poll = 0; poll < 60; ++poll) {
                for (; now < due; now += 1ms)
                    ASSERT_TRUE(judge.present(now, replies)) << "poll " << poll;
                due = now + interval;
                const bool lost = poll % 7 == 3;
                const Time answered = now + (lost ? timing.replyWait : replyTime);
                for (; now < answered; now += 1ms)
                    ASSERT_TRUE(judge.present(now, replies)) << "poll " << poll;
                if (lost)
                    due = now; // asked again at once
                else
                    ++replies;
            }
        }
}

// Silent from its last reply on: given up one to two periods later, depending on where the
// looks fall; replies after that do not bring it back until it is read again (restart).
TEST(LinkJudge, ASilentLaserIsLostOneToTwoPeriodsAfterItsLastReply)
{
    const auto period = 800ms;
    for (const auto lastReply : {0ms, 10ms, 400ms, 790ms, 810ms, 1500ms}) {
        SCOPED_TRACE(lastReply.count());
        LinkJudge judge(period);
        const Time start{};
        judge.restart(start, 0);
        std::uint64_t replies = 0;
        auto lostAt = -1ms;
        for (auto t = 0ms; t < 5s && lostAt < 0ms; t += 5ms) {
            if (t <= lastReply && t % 100ms == lastReply % 100ms)
                ++replies; // a reply every 0.1 s up to the last
            if (!judge.present(start + t, replies))
                lostAt = t;
        }
        ASSERT_GE(lostAt, 0ms);
        EXPECT_GE(lostAt - lastReply, period);
        EXPECT_LE(lostAt - lastReply, 2 * period);
        EXPECT_FALSE(judge.present(start + lostAt + 1ms, replies + 5));
        judge.restart(start + lostAt, replies + 5);
        EXPECT_TRUE(judge.present(start + lostAt + period - 1ms, replies + 5));
    }
}

// A caller held up for many periods (a stopped process, a loaded machine) looks once for them
// all: the replies it got before count, and the laser is not taken for silent.
TEST(LinkJudge, LooksMissedWhileHeldUpCountAsOne)
{
    LinkJudge judge(800ms);
    const Time start{};
    judge.restart(start, 0);
    EXPECT_TRUE(judge.present(start + 700ms, 1));
    EXPECT_TRUE(judge.present(start + 10s, 2));
    EXPECT_TRUE(judge.present(start + 10s + 700ms, 3)); // the next look is one period on
    EXPECT_TRUE(judge.present(start + 11s, 3));
    EXPECT_FALSE(judge.present(start + 12s, 3));
}

} // namespace
