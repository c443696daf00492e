// What the link's timer ticks decide, and the link's states as the timers see them.
#include "protocol/LinkTimers.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using protocol::LinkState;
using protocol::TickAction;

struct TickCase
{
    int id;
    bool replySeen;
    bool lineHeard;
    bool boxInsideByte;
    bool windowHeldUp;
    TickAction expected;
};

TEST(LinkTimers, TickDecisions)
{
    const TickCase cases[] = {
        {protocol::TIMER_START, false, false, false, false, TickAction::StartPolling},
        {protocol::TIMER_START, true, true, true, true, TickAction::StartPolling},
        {protocol::TIMER_POLL, false, false, false, false, TickAction::Poll},
        {protocol::TIMER_POLL, true, true, true, true, TickAction::Poll},
        {protocol::TIMER_WATCHDOG, true, false, false, false, TickAction::KeepAlive},
        // Bytes the line delivered that the window thread has not handled yet keep the link.
        {protocol::TIMER_WATCHDOG, false, true, false, false, TickAction::KeepAlive},
        {protocol::TIMER_WATCHDOG, true, true, false, false, TickAction::KeepAlive},
        {protocol::TIMER_WATCHDOG, false, false, false, false, TickAction::Disconnect},
        {protocol::TIMER_WATCHDOG, false, false, true, false, TickAction::HoldWatchdog},
        {protocol::TIMER_WATCHDOG, true, true, true, false, TickAction::HoldWatchdog},
        // A period the window thread did not keep is not judged.
        {protocol::TIMER_WATCHDOG, false, false, false, true, TickAction::HoldWatchdog},
        {3, false, false, false, false, TickAction::Ignore},
        {0, true, true, false, true, TickAction::Ignore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("timer " + std::to_string(c.id) + " seen " + std::to_string(c.replySeen) + " heard " +
                     std::to_string(c.lineHeard) + " box " + std::to_string(c.boxInsideByte) + " held up " +
                     std::to_string(c.windowHeldUp));
        EXPECT_EQ(protocol::decideTick(c.id, {c.replySeen, c.lineHeard, c.boxInsideByte, c.windowHeldUp}),
                  c.expected);
    }
}

struct StateCase
{
    bool portOpen, start, poll, watchdog, userCommand;
    LinkState expected;
};

TEST(LinkTimers, StatesFromTimersAndPendingCommand)
{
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
        SCOPED_TRACE(::testing::Message() << c.portOpen << c.start << c.poll << c.watchdog << c.userCommand);
        EXPECT_EQ(protocol::linkState(c.portOpen, c.start, c.poll, c.watchdog, c.userCommand), c.expected);
    }
}

} // namespace
