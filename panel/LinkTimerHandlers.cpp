// The link's window timers: the one-shot start timer, the poll timer that starts each status
// chain, and the watchdog that disconnects when the laser has fallen silent.
#include "panel/CTrelmoDlg.h"
#include "panel/ReceiverState.h"
#include "protocol/Frames.h"
#include "protocol/LinkTimers.h"

void CTrelmoDlg::OnTimer(int nIDEvent)
{
    using protocol::TickAction;
    switch (protocol::decideTick(nIDEvent, m_bReplySeen == 1, receiver::isHandlingByte())) {
    case TickAction::StartPolling:
        m_clock.setTimer(this, protocol::TIMER_POLL, protocol::kFastPollMs);
        m_clock.setTimer(this, protocol::TIMER_WATCHDOG, protocol::kFastWatchdogMs);
        m_clock.killTimer(this, protocol::TIMER_START);
        break;
    case TickAction::Poll:
        // The tick does not look at a running chain, an open frame or a pending command.
        m_iconLink.setIcon(m_hIconBigGray);
        (void)m_port.QueueSend(protocol::kQueryDb25Pins);
        break;
    case TickAction::KeepAlive:
        m_bReplySeen = 0;
        break;
    case TickAction::Disconnect:
        if (m_bConnected)
            OnConnect();
        break;
    case TickAction::HoldWatchdog:
        // A box opened while a received byte was handled is shown: no byte can arrive until it
        // closes, so silence now says nothing about the laser. The watchdog looks again at its
        // next tick.
    case TickAction::Ignore:
        break;
    }
}
