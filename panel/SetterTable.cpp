/*
 * Binds each text or flag setting to its control, prompts, suffix and failure text, sends the
 * setting's frame when its control changes, and judges the laser's echo of it. A compile-time
 * index maps each code number to its row, so a lookup by code is one array read, while sentBy
 * finds a row by control and event kind. Sending goes runSetter, then runTextSetter or
 * runFlagSetter; an echo goes runConfirmation, which on a mismatch sends again through runSetter
 * and then counts the mismatch. The counters live per code in the window's command state
 * (m_commands).
 */
#include "panel/SetterTable.h"

#include "panel/CTrelmoDlg.h"
#include "panel/CommandScheme.h"
#include "protocol/Conversions.h"
#include "protocol/EchoCheck.h"
#include "protocol/Frames.h"
#include "res/resource.h"

#include <algorithm>
#include <array>

namespace panel {

namespace {

using S = res::Str;
using protocol::Code;
using protocol::countMismatch;
using protocol::EchoCase;
using protocol::EchoVerdict;
using protocol::FrameKind;
using protocol::judgeEcho;
using protocol::MismatchStep;

// code, control, prompt (text: its label; flag: when switched on), prompt when switched off,
// suffix, waiting prompt, failure text (a compared echo's), payload box,
// name label and name part, and the label's caption.
constexpr SetterBinding kBindings[] = {
    {Code::SetPower, IDC_POWER, S::SetPowerLabel, {}, "%....", true, {}, false, IDC_POWER_LABEL},
    {Code::SetPrr, IDC_PRR, S::SetPrrLabel, {}, "khz....", true, S::PrrFailing, true, IDC_PRR_LABEL},
    {Code::SetPulseWidth,
     IDC_PULSE_WIDTH,
     S::SetPulseWidthLabel,
     {},
     "ns....",
     true,
     S::PulseWidthFailing,
     false,
     IDC_PULSE_WIDTH_LABEL},
    {Code::SetDefSimmer,
     IDC_DEF_SIMMER,
     S::SetDefSimmerLabel,
     {},
     "....",
     true,
     S::DefSimmerFailing,
     false,
     IDC_DEF_SIMMER_LABEL},
    {Code::SetDefPulse,
     IDC_DEF_PULSE,
     S::SetDefPulseLabel,
     {},
     "ns....",
     true,
     S::DefPulseFailing,
     false,
     IDC_DEF_PULSE_LABEL},
    {Code::SetDefPrr,
     IDC_DEF_PRR,
     S::SetDefPrrLabel,
     {},
     "khz....",
     true,
     S::DefPrrFailing,
     false,
     IDC_DEF_PRR_LABEL},
    {Code::SetSlope,
     IDC_SLOPE,
     S::SetSlopeLabel,
     {},
     ".......",
     true,
     S::SlopeFailing,
     false,
     IDC_FRAME_FORMULA,
     S::A11ySlope},
    {Code::SetIntercept,
     IDC_INTERCEPT,
     S::SetInterceptLabel,
     {},
     ".......",
     true,
     S::InterceptFailing,
     false,
     IDC_FRAME_FORMULA,
     S::A11yIntercept},
    {Code::SetFanL, IDC_FAN_L, S::SetFanLLabel, {}, ".......", true, S::FanLFailing, false, IDC_FAN_L_LABEL},
    {Code::SetFanH, IDC_FAN_H, S::SetFanHLabel, {}, ".......", true, S::FanHFailing, false, IDC_FAN_H_LABEL},
    {Code::SetSerialNumber, IDC_SN, S::SetSnLabel, {}, "", false, {}, false, IDC_SN_LABEL},
    {Code::SetExtPrr, IDC_EXT_PRR, S::ExtPrrOnPrompt, S::ExtPrrOffPrompt, "", true, S::ExtPrrFailing, false},
    {Code::SetPin9, IDC_PIN9, S::Pin9OnPrompt, S::Pin9OffPrompt, "", true, S::Pin9Failing, false},
    {Code::SetPin23, IDC_PIN23, S::Pin23OnPrompt, S::Pin23OffPrompt, "", true, S::Pin23Failing, false},
};

// Only text and flag settings are bound to a control.
consteval bool bindingsFitTheirRows()
{
    // Evaluated during compilation, so a binding whose catalogue row is neither a text nor a flag
    // frame stops the build at the static_assert instead of reaching runSetter.
    for (const SetterBinding& binding : kBindings) {
        const protocol::CodeRow& row = protocol::rowOf(binding.code);
        if (row.frame != FrameKind::Text && row.frame != FrameKind::Flag)
            return false;
    }
    return true;
}
static_assert(bindingsFitTheirRows(), "each binding suits its catalogue row");

// Each code's binding, -1 where it has none.
consteval std::array<signed char, protocol::kCodeLimit> bindingIndex()
{
    // Filling with -1 first makes every code without a row read as none; if two rows named one
    // code, the later index would overwrite the earlier. Example: Code::SetPrr is row 1, so its
    // code number's slot holds 1.
    std::array<signed char, protocol::kCodeLimit> index{};
    index.fill(-1);
    for (std::size_t i = 0; i < std::size(kBindings); ++i)
        index[static_cast<std::size_t>(protocol::codeNumber(kBindings[i].code))] =
            static_cast<signed char>(i);
    return index;
}

constexpr std::array<signed char, protocol::kCodeLimit> kBindingIndex = bindingIndex();

bool isFlag(const SetterBinding& binding)
{
    return protocol::rowOf(binding.code).frame == FrameKind::Flag;
}

bool isCompared(const SetterBinding& binding)
{
    return protocol::rowOf(binding.code).echo == protocol::EchoUse::Compared;
}

void runTextSetter(CTrelmoDlg& dlg, const SetterBinding& binding)
{
    // Offline nothing is sent and the prompt is left as it was.
    if (!linkOpen(dlg))
        return;
    // The edit's whole text, unchanged: no trimming, no range check, possibly empty.
    const QString text = dlg.itemText(binding.controlId);
    const auto frame =
        protocol::composeTextCommand(protocol::framesOf(binding.code).prefix, text.toStdString());
    // The frame is composed before startAfresh and beginCommand run, so a text that cannot be
    // framed leaves the command state untouched.
    if (!frame) {
        // A "$" or "*" would split the frame on the line; say so instead of sending half of it.
        setOperatePrompt(dlg, dlg.Text(S::TextNotSent));
        return;
    }
    startAfresh(dlg, binding.controlId);
    beginCommand(dlg, binding.showsWaiting);
    // For Code::SetPower with the edit holding "50", the prompt is the SetPowerLabel text followed
    // by "50%....".
    setOperatePrompt(dlg, dlg.Text(binding.prompt) + text + QString::fromUtf8(binding.suffix));
    sendCommand(dlg, *frame);
}

void runFlagSetter(CTrelmoDlg& dlg, const SetterBinding& binding)
{
    // The box has already toggled itself when the click arrives.
    const bool on = dlg.checkState(binding.controlId) != 0;
    // The same click while offline is undone, so the box keeps the laser's last known state.
    if (!linkOpen(dlg)) {
        // Nothing is sent, so the box must not show a state the laser was not told.
        dlg.setCheckState(binding.controlId, on ? 0 : 1);
        return;
    }
    startAfresh(dlg, binding.controlId);
    beginCommand(dlg);
    // A box that is now checked sends the row's on frame with the on prompt; an unchecked box
    // sends the off frame with offPrompt.
    setOperatePrompt(dlg, dlg.Text(on ? binding.prompt : binding.offPrompt));
    const protocol::CodeFrames& frames = protocol::framesOf(binding.code);
    sendCommand(dlg, on ? frames.on : frames.off);
}

} // namespace

std::span<const SetterBinding> setterBindings()
{
    return kBindings;
}

const SetterBinding* bindingOfCode(int code)
{
    // The range check keeps the index read inside the array; a code of kCodeLimit or a negative
    // code returns nullptr.
    if (code < 0 || code >= protocol::kCodeLimit)
        return nullptr;
    const int i = kBindingIndex[static_cast<std::size_t>(code)];
    return i < 0 ? nullptr : &kBindings[i];
}

const SetterBinding* confirmedBy(int code)
{
    const SetterBinding* binding = bindingOfCode(code);
    // Only settings whose echo is compared are confirmed here; for any other code runConsumer
    // falls through to its consumer table.
    return binding && isCompared(*binding) ? binding : nullptr;
}

const SetterBinding* sentBy(fw::EventKind kind, int controlId)
{
    // The first row bound to this control is taken; a flag row answers only Clicked and a text row
    // only Changed, so a Changed event on IDC_PIN9 returns nullptr.
    const auto found = std::ranges::find(kBindings, controlId, &SetterBinding::controlId);
    if (found == std::end(kBindings))
        return nullptr;
    const fw::EventKind sends = isFlag(*found) ? fw::EventKind::Clicked : fw::EventKind::Changed;
    return kind == sends ? found : nullptr;
}

int& mismatchCounter(CTrelmoDlg& dlg, const SetterBinding& binding)
{
    return dlg.m_commands.mismatches(binding.code);
}

void runSetter(CTrelmoDlg& dlg, const SetterBinding& binding)
{
    if (isFlag(binding))
        runFlagSetter(dlg, binding);
    else
        runTextSetter(dlg, binding);
}

void runSetter(CTrelmoDlg& dlg, protocol::Code code)
{
    // The code must have a binding; each setter handler passes one of the fourteen bound codes.
    runSetter(dlg, *bindingOfCode(protocol::codeNumber(code)));
}

void runClickedSetter(CTrelmoDlg& dlg, protocol::Code code)
{
    const SetterBinding& binding = *bindingOfCode(protocol::codeNumber(code));
    // The box has already toggled, so the inverse of its state is what the laser last had; it is
    // recorded as the laser's state only while the link is open.
    if (linkOpen(dlg))
        dlg.m_commands.noteLaserCheck(binding.controlId, dlg.checkState(binding.controlId) != 0 ? 0 : 1);
    runSetter(dlg, binding);
}

void runConfirmation(CTrelmoDlg& dlg, protocol::Code code, std::string_view payload)
{
    // The code must have a binding whose echo is compared.
    runConfirmation(dlg, *confirmedBy(protocol::codeNumber(code)), payload);
}

void runConfirmation(CTrelmoDlg& dlg, const SetterBinding& binding, std::string_view payload)
{
    const protocol::CodeRow& row = protocol::rowOf(binding.code);
    const bool checkBox = row.frame == FrameKind::Flag;
    // A check box is compared by its check state (0 or 1), an edit by its text read as a number.
    const int shown = checkBox ? dlg.checkState(binding.controlId)
                               : protocol::toNumber(dlg.itemText(binding.controlId).toStdString());
    EchoCase echo{payload, shown, row.refusedWhileEmitting, std::nullopt};
    // For a simmer-bound row, acceptAbove carries m_nPowSimH, which lets judgeEcho answer
    // TakenAboveBound as well as Matched.
    if (row.simmerBound)
        echo.acceptAbove = dlg.m_nPowSimH;

    // Every verdict returns from its case: a refusal restores the box, a match settles the command
    // and resumes slow polling, a mismatch sends again.
    switch (judgeEcho(echo)) {
    case EchoVerdict::Refused:
        // The laser kept its state: the box shows it again.
        if (checkBox)
            showLaserCheck(dlg, binding.controlId);
        reportRefusal(dlg);
        return;
    case EchoVerdict::Matched:
    case EchoVerdict::TakenAboveBound:
        if (checkBox)
            noteLaserCheck(dlg, binding.controlId);
        startAfresh(dlg, binding.controlId);
        setFeedbackPrompt(dlg, payloadText(payload));
        resumeSlowPolling(dlg);
        return;
    case EchoVerdict::Mismatched:
        // When showGivenUpEcho has shown the echo it returns true, and nothing is sent again or
        // counted.
        if (showGivenUpEcho(dlg, binding.controlId, payload))
            return;
        if (binding.payloadBox)
            dlg.messageBox(payloadText(payload), fw::BoxButtons::Ok, fw::BoxIcon::None);
        // The command goes out again before the count, so the failure box of the third
        // mismatch comes after the third new send.
        runSetter(dlg, binding);
        countMismatchAndReport(dlg, binding.controlId, mismatchCounter(dlg, binding), binding.failure,
                               payload);
        return;
    }
}

void countMismatchAndReport(CTrelmoDlg& dlg, int commandId, int& counter, res::Str failure,
                            std::string_view payload)
{
    // The counter is written back from the step, so the next mismatch counts on from it; only a
    // step that asks for the failure box goes on to the box and giveUpCommand.
    const MismatchStep step = countMismatch(counter);
    counter = step.counter;
    if (!step.failureBox)
        return;
    dlg.messageBox(dlg.Text(failure), fw::BoxButtons::Ok, fw::BoxIcon::None);
    giveUpCommand(dlg, commandId, payload);
}

void reportRefusal(CTrelmoDlg& dlg)
{
    // The box is shown before polling resumes, and it is modal, so the slow poll and the watchdog
    // restart only after the operator closes it.
    dlg.messageBox(dlg.Text(S::RefusedDuringEmission), fw::BoxButtons::Ok, fw::BoxIcon::None);
    // The laser answered: the link is alive, so polling and the watchdog run again.
    resumeSlowPolling(dlg);
}

} // namespace panel
