// What the link's timer ticks decide, and the link's states as the timers see them.
#include "protocol/LinkTimers.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

using protocol::LinkState;
using protocol::TickAction;

TEST(LinkTimers, TickDecisions)
{
    // Only the three named timer ids lead to an action, and any other id, 0 and 3 among them, is
    // ignored.
    const std::pair<int, TickAction> cases[] = {
        {protocol::TIMER_START, TickAction::StartPolling},
        {protocol::TIMER_POLL, TickAction::Poll},
        {protocol::TIMER_WATCHDOG, TickAction::Watch},
        {3, TickAction::Ignore},
        {0, TickAction::Ignore},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(protocol::decideTick(id), expected) << "timer " << id;
}

// Inputs to linkState: whether the port is open, which of the three timers run, and whether a user
// command waits for its reply.
struct StateCase
{
    bool portOpen, start, poll, watchdog, userCommand;
    LinkState expected;
};

TEST(LinkTimers, StatesFromTimersAndPendingCommand)
{
    // A closed port is Offline unless a timer still runs. With the port open, the start timer
    // alone means Starting, poll and watchdog together mean Polling, no timers with a pending
    // command means Awaiting, and no timers without one means Held. Any other mix is Unknown.
    const StateCase cases[] = {
        {false, false, false, false, false, LinkState::Offline},
        {false, false, false, false, true, LinkState::Offline},
        {true, true, false, false, false, LinkState::Starting},
        {true, false, true, true, false, LinkState::Polling},
        {true, false, false, false, true, LinkState::Awaiting},
        {true, false, false, false, false, LinkState::Held},
        {false, false, true, true, false, LinkState::Unknown}, // timers left running offline
        {true, false, true, false, false, LinkState::Unknown}, // polling without watchdog
        {true, true, true, true, false, LinkState::Unknown},
    };
    for (const auto& c : cases) {
        // The five flags print as digits, so a failing row can be told from the others.
        SCOPED_TRACE(::testing::Message() << c.portOpen << c.start << c.poll << c.watchdog << c.userCommand);
        EXPECT_EQ(protocol::linkState(c.portOpen, c.start, c.poll, c.watchdog, c.userCommand), c.expected);
    }
}

} // namespace
