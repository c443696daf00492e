/*
 * Maps timer ids to tick actions, and classifies the link from the open port, the running states
 * of the three timers and a pending operator command. It holds no state.
 */
#include "protocol/LinkTimers.h"

namespace protocol {

TickAction decideTick(int id)
{
    switch (id) {
    case TIMER_START:
        return TickAction::StartPolling;
    case TIMER_POLL:
        return TickAction::Poll;
    case TIMER_WATCHDOG:
        return TickAction::Watch;
    default:
        return TickAction::Ignore;
    }
}

LinkState linkState(bool portOpen, bool startRunning, bool pollRunning, bool watchdogRunning,
                    bool userCommand)
{
    // A closed port with any timer still running is inconsistent, hence Unknown.
    if (!portOpen)
        return startRunning || pollRunning || watchdogRunning ? LinkState::Unknown : LinkState::Offline;
    if (startRunning)
        return !pollRunning && !watchdogRunning && !userCommand ? LinkState::Starting : LinkState::Unknown;
    if (pollRunning && watchdogRunning)
        return userCommand ? LinkState::Unknown : LinkState::Polling;
    // With both timers stopped, the link is Awaiting an operator command's confirmation or else
    // Held. One timer running without the other falls through to Unknown.
    if (!pollRunning && !watchdogRunning)
        return userCommand ? LinkState::Awaiting : LinkState::Held;
    return LinkState::Unknown;
}

} // namespace protocol
