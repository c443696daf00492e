// The link's window timers: the one-shot start timer, the poll timer that starts each status
// chain, and the watchdog that disconnects when the line has fallen silent.
#include "panel/CTrelmoDlg.h"
#include "panel/ReceiverState.h"
#include "protocol/Frames.h"
#include "protocol/LinkTimers.h"

namespace panel {

namespace {

// A poll or watchdog tick this much later than due says the window thread was held up (a busy
// machine, an accessibility client walking the window); timers are otherwise a few ms late.
constexpr std::int64_t kHeldUpMs = 50;

} // namespace

void CTrelmoDlg::OnTimer(int nIDEvent)
{
    using protocol::TickAction;
    protocol::WatchdogLook look;
    if (nIDEvent == protocol::TIMER_POLL && m_clock.tickLateMs() > kHeldUpMs)
        m_bWindowHeldUp = 1;
    if (nIDEvent == protocol::TIMER_WATCHDOG) {
        // The line is judged by what the monitor thread received in the period, not by what
        // this thread has handled of it yet; and only a period this thread kept is judged.
        const std::uint64_t received = m_port.bytesReceived();
        look = {m_bReplySeen == 1, received != m_nBytesAtLastLook || m_port.hasInputInHand(),
                isHandlingReceivedByte(), m_bWindowHeldUp == 1 || m_clock.tickLateMs() > kHeldUpMs};
        m_nBytesAtLastLook = received;
        m_bWindowHeldUp = 0;
    }
    switch (protocol::decideTick(nIDEvent, look)) {
    case TickAction::StartPolling:
        m_nBytesAtLastLook = m_port.bytesReceived(); // the first period begins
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
        // A box opened while a received byte was handled is shown (no byte can arrive until it
        // closes), or this thread was held up past a tick (the laser may not have been asked):
        // silence now says nothing about the laser. The watchdog looks again at its next tick.
    case TickAction::Ignore:
        break;
    }
}

} // namespace panel
