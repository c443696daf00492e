// Whether a poll tick starts a status chain: never beside one still awaited, unless its reply is
// lost; a laser of any pace gets one chain at a time.
#include "protocol/StatusChainGate.h"
#include "protocol/Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace {

using protocol::StatusChainGate;
using Tick = StatusChainGate::Tick;

TEST(StatusChainGate, TheStatusChainsCodes)
{
    std::vector<int> codes;
    for (int code = 0; code < protocol::kCodeLimit; ++code)
        if (protocol::answersStatusChain(code))
            codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<int>{12, 13, 14, 15, 16, 17, 18, 20, 37}));
}

TEST(StatusChainGate, ATickWaitsForTheChainInFlight)
{
    StatusChainGate gate;
    EXPECT_EQ(gate.pollTick(0), Tick::StartChain);
    EXPECT_EQ(gate.pollTick(50), Tick::WaitForChain); // 50 ms: not overdue
    gate.answered(60, true);
    gate.asked(60, true);
    EXPECT_EQ(gate.pollTick(100), Tick::WaitForChain);
    gate.answered(120, true); // the chain's last reply: nothing asked after it
    EXPECT_FALSE(gate.isAwaiting());
    EXPECT_EQ(gate.pollTick(500), Tick::StartChain);
}

TEST(StatusChainGate, ALostReplyIsAskedAgainAtTheNextTick)
{
    // A laser that answers within a few milliseconds: a reply missing at the next tick is lost.
    StatusChainGate gate;
    ASSERT_EQ(gate.pollTick(0), Tick::StartChain);
    gate.answered(5, true);
    gate.asked(5, true); // this reply never comes
    EXPECT_EQ(gate.pollTick(500), Tick::StartChain);
    // The wait before giving up follows the laser's pace.
    gate.answered(900, true); // 400 ms
    gate.asked(900, true);
    EXPECT_EQ(gate.pollTick(1000 + 500), Tick::WaitForChain);  // 600 ms < 3 x 400 ms
    EXPECT_EQ(gate.pollTick(900 + 3 * 400), Tick::StartChain); // overdue
    gate.reset();
    EXPECT_FALSE(gate.isAwaiting());
    EXPECT_EQ(gate.pollTick(3000), Tick::StartChain);
}

// A laser that answers each request `replyMs` after it was asked, one at a time in order (as a
// laser's firmware does): asked one read-out query at the connect, then polled every 500 ms by
// the gate for a minute. Returns the most status requests ever waiting at the laser, and the longest a
// chain took from its poll to its end.
struct PollRun
{
    std::size_t mostQueued = 0;
    std::int64_t longestChainMs = 0;
};

PollRun pollSlowLaser(std::int64_t replyMs)
{
    constexpr int kChainLength = 9;
    constexpr int kReadout = -1;
    StatusChainGate gate;
    std::deque<std::pair<int, std::int64_t>> queue; // (step of the chain, chain start) at the laser
    std::int64_t busyUntil = 0;
    PollRun run;
    gate.asked(0, false);
    queue.emplace_back(kReadout, 0);
    busyUntil = replyMs;
    for (std::int64_t now = 1; now <= 60'000; ++now) {
        // The laser answers the request at the head of its queue.
        if (!queue.empty() && now >= busyUntil) {
            const auto [step, started] = queue.front();
            queue.pop_front();
            gate.answered(now, step != kReadout);
            if (step != kReadout && step + 1 < kChainLength) {
                gate.asked(now, true);
                queue.emplace_back(step + 1, started);
            } else if (step != kReadout) {
                run.longestChainMs = std::max(run.longestChainMs, now - started);
            }
            if (!queue.empty())
                busyUntil = now + replyMs;
        }
        if (now % 500 == 0 && gate.pollTick(now) == Tick::StartChain) {
            if (queue.empty())
                busyUntil = now + replyMs;
            queue.emplace_back(0, now);
        }
        const auto statusQueued = static_cast<std::size_t>(std::count_if(
            queue.begin(), queue.end(), [](const auto& request) { return request.first != kReadout; }));
        run.mostQueued = std::max(run.mostQueued, statusQueued);
    }
    return run;
}

TEST(StatusChainGate, ALaserSlowerThanThePollPeriodGetsOneChainAtATime)
{
    for (const std::int64_t replyMs : {1, 20, 60, 100, 300, 700}) {
        const PollRun run = pollSlowLaser(replyMs);
        EXPECT_EQ(run.mostQueued, 1u) << replyMs << " ms a reply";
        // A chain takes its nine replies, plus at most one poll period before it starts.
        EXPECT_LE(run.longestChainMs, 9 * replyMs + 500) << replyMs << " ms a reply";
        EXPECT_GT(run.longestChainMs, 0) << replyMs << " ms a reply: no chain ended";
    }
}

} // namespace
