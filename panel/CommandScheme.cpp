/*
 * Implements the steps that operator commands share. beginCommand sets the pending flag and stops
 * polling. sendCommand waits out an open reply frame, queues the frame and arms the reply watch.
 * resumeSlowPolling ends the watch and restarts the slow timers once a reply settles the command.
 * Given-up commands and laser-stated check boxes are kept in the dialog's CommandTracker.
 */
#include "panel/CommandScheme.h"

#include "panel/CTrelmoDlg.h"
#include "protocol/LinkTimers.h"
#include "res/resource.h"

#include <optional>

namespace panel {

namespace {

// Sets the pending flag and kills the watchdog timer before the poll timer; it runs again after a
// pause, since events handled during the pause may have restarted both.
void suspendPolling(CTrelmoDlg& dlg)
{
    dlg.m_bUserCommand = 1;
    dlg.clock().killTimer(&dlg, protocol::TIMER_WATCHDOG);
    dlg.clock().killTimer(&dlg, protocol::TIMER_POLL);
}

} // namespace

bool linkOpen(const CTrelmoDlg& dlg)
{
    return dlg.m_bPortOpen == 1;
}

void beginCommand(CTrelmoDlg& dlg, bool showWaiting)
{
    suspendPolling(dlg);
    if (showWaiting)
        setFeedbackPrompt(dlg, dlg.Text(res::Str::CommandWaiting));
}

void pauseIfFrameOpen(CTrelmoDlg& dlg)
{
    if (dlg.m_bFrameOpen) {
        dlg.clock().pause(kOpenFramePauseMs);
        // The pause dispatches events: a reply completed meanwhile may have settled an earlier
        // command and restarted polling. This command is still pending.
        suspendPolling(dlg);
    }
}

void sendCommand(CTrelmoDlg& dlg, std::string_view frame)
{
    pauseIfFrameOpen(dlg);
    resendCommand(dlg, frame);
}

void resendCommand(CTrelmoDlg& dlg, std::string_view frame)
{
    dlg.m_port.QueueSend(frame);
    dlg.m_commandWatch.arm();
}

void resumeSlowPolling(CTrelmoDlg& dlg)
{
    // The reply watch is disarmed before the poll timer and then the watchdog are set again with
    // their slow periods.
    dlg.m_commandWatch.disarm();
    dlg.clock().setTimer(&dlg, protocol::TIMER_POLL, protocol::kSlowPollMs);
    dlg.clock().setTimer(&dlg, protocol::TIMER_WATCHDOG, protocol::kSlowWatchdogMs);
}

void giveUpCommand(CTrelmoDlg& dlg, int commandId, std::string_view payload)
{
    dlg.m_commands.giveUp(commandId);
    // A disconnect while the failure box was open has stopped the link for good.
    if (!linkOpen(dlg))
        return;
    setFeedbackPrompt(dlg, payloadText(payload));
    resumeSlowPolling(dlg);
}

bool showGivenUpEcho(CTrelmoDlg& dlg, int commandId, std::string_view payload)
{
    // Only a command that the tracker marks as given up is handled here; for any other, false lets
    // the caller treat the echo as usual.
    if (!dlg.m_commands.isGivenUp(commandId))
        return false;
    setFeedbackPrompt(dlg, payloadText(payload));
    resumeSlowPolling(dlg);
    return true;
}

void startAfresh(CTrelmoDlg& dlg, int commandId)
{
    dlg.m_commands.startAfresh(commandId);
}

void noteLaserCheck(CTrelmoDlg& dlg, int checkId)
{
    dlg.m_commands.noteLaserCheck(checkId, dlg.checkState(checkId));
}

bool showLaserCheck(CTrelmoDlg& dlg, int checkId)
{
    const std::optional<int> known = dlg.m_commands.laserCheck(checkId);
    // Nothing changes when the laser never stated this box or the box already matches; e.g. noted
    // 1 and showing 0 sets it back to 1 and returns true.
    if (!known || dlg.checkState(checkId) == *known)
        return false;
    dlg.setCheckState(checkId, *known);
    return true;
}

void setOperatePrompt(CTrelmoDlg& dlg, const QString& text)
{
    dlg.setItemText(IDC_OPERATE_PROMPT, text);
}

void setFeedbackPrompt(CTrelmoDlg& dlg, const QString& text)
{
    dlg.setItemText(IDC_FEEDBACK_PROMPT, text);
}

QString payloadText(std::string_view payload)
{
    // The bytes are read as UTF-8 with their explicit length, so the view needs no terminator.
    return QString::fromUtf8(payload.data(), static_cast<qsizetype>(payload.size()));
}

} // namespace panel
