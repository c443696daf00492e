// The panel's binding of each setting it sends from a control of its own, one row per setting:
// the control, the prompt texts and the failure text. What is sent and how the
// echo is taken (compared or shown, refusal, simmer bound) is the catalogue's row of the same code.
// One router runs the rows: a change of the control sends the setting (the panel routes the
// control's notification to its row unless its event table names a handler for it, which then
// calls the row), and a compared echo confirms it.
#pragma once

#include "fw/widgets/Event.h"
#include "protocol/Catalogue.h"
#include "res/StringTable.h"

#include <span>
#include <string_view>

namespace panel {

class CTrelmoDlg;

struct SetterBinding
{
    protocol::Code code;
    int controlId;      // the edit of a text setting, the check box of a flag setting
    res::Str prompt;    // text: the operate prompt's label, run together with the text and the suffix;
                        // flag: the prompt when switched on
    res::Str offPrompt; // flag: the prompt when switched off
    const char* suffix; // text: after the value, the same in both languages
    bool showsWaiting;  // the serial number leaves the feedback prompt alone
    res::Str failure;   // the box of every third mismatch
    bool payloadBox;    // every mismatch also shows the received payload in a box
    // The caption that names an edit for assistive technology, and a translated part after it;
    // 0 for a check box, which has a caption of its own.
    int nameLabel = 0;
    res::Str nameExtra = res::Str::Count;
    // The caption that the language switch writes into that label; Count where the panel's
    // caption table already does (or the label reads the same in both languages).
    res::Str labelCaption = res::Str::Count;
};

// Every binding, in the order of the panel's controls.
[[nodiscard]] std::span<const SetterBinding> setterBindings();

// The binding of a code, or nullptr (an array lookup).
[[nodiscard]] const SetterBinding* bindingOfCode(int code);

// Sends the setting of a binding from its control.
void runSetter(CTrelmoDlg& dlg, const SetterBinding& binding);
// A check box's setter run by the operator's click (mouse, key or accessibility action): the box
// has toggled itself, so before the click it showed the other state. That state is what a
// refusal puts back, also when the laser has not stated the box yet (PIN9 and PIN23 are never
// read out, so the first click after a connect has nothing else to go back to).
void runClickedSetter(CTrelmoDlg& dlg, protocol::Code code);
void runSetter(CTrelmoDlg& dlg, protocol::Code code);

// Takes the laser's echo of a setting whose echo is compared.
void runConfirmation(CTrelmoDlg& dlg, const SetterBinding& binding, std::string_view payload);
void runConfirmation(CTrelmoDlg& dlg, protocol::Code code, std::string_view payload);

// The binding whose compared echo the reply of `code` confirms, or nullptr.
[[nodiscard]] const SetterBinding* confirmedBy(int code);

// The binding that a notification of control `controlId` sends: a change of a text setting's
// edit, a click of a flag setting's check box; nullptr for any other.
[[nodiscard]] const SetterBinding* sentBy(fw::EventKind kind, int controlId);

// The mismatch counter of a binding whose echo is compared: the count of its code
// (CommandTracker).
[[nodiscard]] int& mismatchCounter(CTrelmoDlg& dlg, const SetterBinding& binding);

// A mismatch that a confirmation has already answered with a new send: counts it, and on every
// third one shows `failure` and gives the command `commandId` up (CommandScheme.h).
void countMismatchAndReport(CTrelmoDlg& dlg, int commandId, int& counter, res::Str failure,
                            std::string_view payload);

// The laser refused a change during emission: the warning box, then polling runs again.
void reportRefusal(CTrelmoDlg& dlg);

} // namespace panel
