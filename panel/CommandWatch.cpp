#include "panel/CommandWatch.h"

#include "panel/CTrelmoDlg.h"
#include "panel/CommandScheme.h"
#include "protocol/LinkTimers.h"

namespace panel {

CommandWatch::~CommandWatch()
{
    m_dlg.clock().killAllTimers(this);
}

void CommandWatch::arm()
{
    m_dlg.clock().setTimer(this, kReplyTimer, protocol::kSlowWatchdogMs);
}

void CommandWatch::disarm()
{
    m_dlg.clock().killTimer(this, kReplyTimer);
}

void CommandWatch::timerTicked(int id)
{
    m_dlg.clock().killTimer(this, id);
    // A disconnect in the meantime has stopped the link's timers for good.
    if (!linkOpen(m_dlg))
        return;
    // The command is given up: the query chains may go on, and the watchdog takes over again.
    m_dlg.m_bUserCommand = 0;
    resumeSlowPolling(m_dlg);
}

} // namespace panel
