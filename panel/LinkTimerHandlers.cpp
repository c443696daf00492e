// The link's window timers: the one-shot start timer, the poll timer that starts each status
// chain, and the watchdog that disconnects when the laser has fallen silent.
#include "panel/CTrelmoDlg.h"
#include "panel/ReceiverState.h"
#include "protocol/Frames.h"
#include "protocol/LinkTimers.h"
#include "protocol/LinkWatchdog.h"

#include <algorithm>

namespace panel {

namespace {

// A poll or watchdog tick this much later than due says the window thread was held up (a busy
// machine, an accessibility client walking the window); timers are otherwise a few ms late.
constexpr std::int64_t kHeldUpMs = 50;

} // namespace

std::uint64_t CTrelmoDlg::RepliesKnown() const
{
    return std::max(m_port.repliesRead(), m_nRepliesHandled);
}

void CTrelmoDlg::OnTimer(int nIDEvent)
{
    using protocol::TickAction;
    using protocol::WatchdogVerdict;
    if (nIDEvent == protocol::TIMER_POLL && m_clock.tickLateMs() > kHeldUpMs)
        m_bWindowHeldUp = 1;
    switch (protocol::decideTick(nIDEvent)) {
    case TickAction::StartPolling:
        m_linkWatchdog.begin(RepliesKnown()); // the first period begins
        m_bWindowHeldUp = 0;
        m_clock.setTimer(this, protocol::TIMER_POLL, protocol::kFastPollMs);
        m_clock.setTimer(this, protocol::TIMER_WATCHDOG, protocol::kFastWatchdogMs);
        m_clock.killTimer(this, protocol::TIMER_START);
        break;
    case TickAction::Poll:
        m_iconLink.setIcon(m_hIconBigGray);
        // A laser slower than one chain a period is not asked for a second chain beside the
        // first (its requests would queue, and the values shown would grow old); a chain whose
        // reply is lost is started again.
        if (m_statusChain.pollTick(m_clock.nowMs()) == protocol::StatusChainGate::Tick::StartChain)
            (void)m_port.QueueSend(protocol::kQueryDb25Pins);
        break;
    case TickAction::Watch: {
        // Judged by the complete replies the port read in the period, whether this thread has
        // handled them yet or not (one it has not handled yet says the laser answered and this
        // thread is behind); a period this thread did not keep puts the verdict off once.
        const protocol::WatchdogLook look{RepliesKnown(), m_port.hasReplyInHand(), isHandlingReceivedByte(),
                                          m_bWindowHeldUp == 0 && m_clock.tickLateMs() <= kHeldUpMs};
        m_bWindowHeldUp = 0;
        switch (m_linkWatchdog.look(look)) {
        case WatchdogVerdict::Alive:
            m_bReplySeen = 0;
            break;
        case WatchdogVerdict::Silent:
            if (m_bConnected)
                OnConnect();
            break;
        case WatchdogVerdict::Held:
            // A box opened while a received byte was handled is shown: no byte can arrive until
            // it closes, so silence now says nothing about the laser.
        case WatchdogVerdict::Deferred:
            // This thread was held up past a tick: the laser may not have been asked in time.
            // The next look judges.
            break;
        }
        break;
    }
    case TickAction::Ignore:
        break;
    }
}

} // namespace panel
