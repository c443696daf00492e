// The parameter setters and their confirmations as tables: one row per setter (edit, frame
// prefix, prompt label and suffix) and one per confirmation (what it compares, whether it looks
// for the laser's refusal, how it sends again, its counter and failure text).
#pragma once

#include "res/StringTable.h"

#include <string_view>

class CTrelmoDlg;

namespace commands {

// A setter that sends the whole text of its edit on every change: prefix, text, "*".
struct ValueSetter
{
    int editId;
    const char* prefix;
    res::Str label;     // operate prompt: label, text, suffix run together
    const char* suffix; // the same in both languages
    bool showsWaiting;  // the serial number leaves the feedback prompt alone
};

// A setter that sends one of two fixed frames by the state of its check box.
struct SwitchSetter
{
    int checkId;
    const char* onFrame;
    const char* offFrame;
    res::Str onPrompt;
    res::Str offPrompt;
};

enum class Compared
{
    EditNumber,
    CheckState
};

// Extra rule of a confirmation beyond the plain comparison.
enum class EchoVariant
{
    Plain,
    SimmerBound, // a default simmer above the simmer-high value is taken whatever the echo
    PayloadBox,  // every mismatch also shows the received payload in a box
};

struct Confirmation
{
    int controlId;
    Compared compared;
    bool refusalCheck;
    int CTrelmoDlg::*counter;
    void (CTrelmoDlg::*resend)();
    res::Str failure;
    EchoVariant variant = EchoVariant::Plain;
};

extern const ValueSetter kSetPower;
extern const ValueSetter kSetPrr;
extern const ValueSetter kSetPulseWidth;
extern const ValueSetter kSetDefSimmer;
extern const ValueSetter kSetDefPulse;
extern const ValueSetter kSetDefPrr;
extern const ValueSetter kSetSlope;
extern const ValueSetter kSetIntercept;
extern const ValueSetter kSetFanL;
extern const ValueSetter kSetFanH;
extern const ValueSetter kSetSn;

extern const SwitchSetter kSetExtPrr;
extern const SwitchSetter kSetPin9;
extern const SwitchSetter kSetPin23;

extern const Confirmation kConfirmPrr;
extern const Confirmation kConfirmPulseWidth;
extern const Confirmation kConfirmExtPrr;
extern const Confirmation kConfirmDefPrr;
extern const Confirmation kConfirmDefPulse;
extern const Confirmation kConfirmDefSimmer;
extern const Confirmation kConfirmSlope;
extern const Confirmation kConfirmIntercept;
extern const Confirmation kConfirmFanL;
extern const Confirmation kConfirmFanH;
extern const Confirmation kConfirmPin9;
extern const Confirmation kConfirmPin23;

// Runs a setter or a confirmation of the tables on the panel.
void runValueSetter(CTrelmoDlg& dlg, const ValueSetter& setter);
void runSwitchSetter(CTrelmoDlg& dlg, const SwitchSetter& setter);
void runConfirmation(CTrelmoDlg& dlg, const Confirmation& confirmation, std::string_view payload);

// A mismatch that a confirmation has already answered with a new send: counts it, and on every
// third one shows `failure` and gives the command `commandId` up (CommandScheme.h).
void countMismatchAndReport(CTrelmoDlg& dlg, int commandId, int& counter, res::Str failure,
                            std::string_view payload);

// The laser refused a change during emission: the warning box, then polling runs again.
void reportRefusal(CTrelmoDlg& dlg);

} // namespace commands
