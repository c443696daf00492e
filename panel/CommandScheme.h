// The steps every operator command shares: the pending-command flag, the suspended poll and
// watchdog, the "..." prompt, the 200 ms pause while a reply is arriving, the one frame, and the
// restart of slow polling when the command is settled.
#pragma once

#include <QString>

#include <string_view>

namespace panel {

class CTrelmoDlg;

// Pause before sending while a reply frame is arriving, so the reply is not cut by our frame.
inline constexpr int kOpenFramePauseMs = 200;

// Whether an operator command may go out now. With no open port nothing is sent and no flag is
// set: a flag left behind would stall the query chains of the next connection.
[[nodiscard]] bool linkOpen(const CTrelmoDlg& dlg);

// Marks the command pending and suspends polling and the watchdog (watchdog first). Shows the
// waiting mark in the feedback prompt unless `showWaiting` is false.
void beginCommand(CTrelmoDlg& dlg, bool showWaiting = true);

// Waits the pause if a reply frame is open; the command stays pending through it.
void pauseIfFrameOpen(CTrelmoDlg& dlg);

// Hands `frame` to the port, once, after the pause if a reply frame is open, and starts the
// watch for the command's reply.
void sendCommand(CTrelmoDlg& dlg, std::string_view frame);

// The same without the pause, for a command sent again from a confirmation: the reply that
// asks for it has just been completed, so no frame is open.
void resendCommand(CTrelmoDlg& dlg, std::string_view frame);

// The command is settled (confirmed, refused or reported): poll and watchdog run again with
// their slow periods (poll first) and the reply watch stops.
void resumeSlowPolling(CTrelmoDlg& dlg);

// A laser that keeps answering another value (it clamps a set-point to a limit of its own)
// would be asked again for ever. Once its failure box has been shown, the command `commandId`
// (the control that sends it) is given up: the laser's value is shown and polling runs again.
// Echoes still on their way are only shown, until the operator sends the command anew.
void giveUpCommand(CTrelmoDlg& dlg, int commandId, std::string_view payload);
// A mismatching echo of a given-up command: shown, nothing sent again; true when it was one.
[[nodiscard]] bool showGivenUpEcho(CTrelmoDlg& dlg, int commandId, std::string_view payload);
// The operator sends the command anew (or the laser agreed): its echoes count again.
void startAfresh(CTrelmoDlg& dlg, int commandId);

// A check box as the laser last stated it (read out or confirmed): the state it shows now is
// noted; after a refusal the box shows that state again (true when it had to change).
void noteLaserCheck(CTrelmoDlg& dlg, int checkId);
bool showLaserCheck(CTrelmoDlg& dlg, int checkId);

// The operate and feedback prompt lines.
void setOperatePrompt(CTrelmoDlg& dlg, const QString& text);
void setFeedbackPrompt(CTrelmoDlg& dlg, const QString& text);

// A reply payload as shown in the feedback prompt or a box.
[[nodiscard]] QString payloadText(std::string_view payload);

} // namespace panel
