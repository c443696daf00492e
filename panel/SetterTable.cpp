#include "panel/SetterTable.h"

#include "panel/CTrelmoDlg.h"
#include "panel/CommandScheme.h"
#include "protocol/Conversions.h"
#include "protocol/EchoCheck.h"
#include "protocol/Frames.h"
#include "protocol/Setters.h"
#include "res/resource.h"

namespace commands {

using S = res::Str;
using protocol::countMismatch;
using protocol::EchoCase;
using protocol::EchoVerdict;
using protocol::judgeEcho;
using protocol::MismatchStep;

const ValueSetter kSetPower{IDC_POWER, protocol::kSetterPower.prefix, S::SetPowerLabel, "%....", true};
const ValueSetter kSetPrr{IDC_PRR, protocol::kSetterPrr.prefix, S::SetPrrLabel, "khz....", true};
const ValueSetter kSetPulseWidth{IDC_PULSE_WIDTH, protocol::kSetterPulseWidth.prefix, S::SetPulseWidthLabel,
                                 "ns....", true};
const ValueSetter kSetDefSimmer{IDC_DEF_SIMMER, protocol::kSetterDefSimmer.prefix, S::SetDefSimmerLabel,
                                "....", true};
const ValueSetter kSetDefPulse{IDC_DEF_PULSE, protocol::kSetterDefPulse.prefix, S::SetDefPulseLabel, "ns....",
                               true};
const ValueSetter kSetDefPrr{IDC_DEF_PRR, protocol::kSetterDefPrr.prefix, S::SetDefPrrLabel, "khz....", true};
const ValueSetter kSetSlope{IDC_SLOPE, protocol::kSetterSlope.prefix, S::SetSlopeLabel, ".......", true};
const ValueSetter kSetIntercept{IDC_INTERCEPT, protocol::kSetterIntercept.prefix, S::SetInterceptLabel,
                                ".......", true};
const ValueSetter kSetFanL{IDC_FAN_L, protocol::kSetterFanL.prefix, S::SetFanLLabel, ".......", true};
const ValueSetter kSetFanH{IDC_FAN_H, protocol::kSetterFanH.prefix, S::SetFanHLabel, ".......", true};
const ValueSetter kSetSn{IDC_SN, protocol::kSetterSerialNumber.prefix, S::SetSnLabel, "", false};

const SwitchSetter kSetExtPrr{IDC_EXT_PRR, protocol::kSetterExtPrr.onFrame, protocol::kSetterExtPrr.offFrame,
                              S::ExtPrrOnPrompt, S::ExtPrrOffPrompt};
const SwitchSetter kSetPin9{IDC_PIN9, protocol::kSetterPin9.onFrame, protocol::kSetterPin9.offFrame,
                            S::Pin9OnPrompt, S::Pin9OffPrompt};
const SwitchSetter kSetPin23{IDC_PIN23, protocol::kSetterPin23.onFrame, protocol::kSetterPin23.offFrame,
                             S::Pin23OnPrompt, S::Pin23OffPrompt};

using C = Compared;
using D = CTrelmoDlg;

// The refusal check of each confirmation is its setting's row.
const Confirmation kConfirmPrr{IDC_PRR,
                               C::EditNumber,
                               protocol::kSetterPrr.refusalCheck,
                               &D::m_nRetryPrr,
                               &D::OnChangePrr,
                               S::PrrFailing,
                               EchoVariant::PayloadBox};
const Confirmation kConfirmPulseWidth{
    IDC_PULSE_WIDTH,        C::EditNumber,          protocol::kSetterPulseWidth.refusalCheck,
    &D::m_nRetryPulseWidth, &D::OnChangePulseWidth, S::PulseWidthFailing};
const Confirmation kConfirmExtPrr{IDC_EXT_PRR,        C::CheckState,     protocol::kSetterExtPrr.refusalCheck,
                                  &D::m_nRetryExtPrr, &D::OnClickExtPrr, S::ExtPrrFailing};
const Confirmation kConfirmDefPrr{
    IDC_DEF_PRR,        C::EditNumber,      protocol::kSetterDefPrr.refusalCheck,
    &D::m_nRetryDefPrr, &D::OnChangeDefPrr, S::DefPrrFailing};
const Confirmation kConfirmDefPulse{
    IDC_DEF_PULSE,        C::EditNumber,        protocol::kSetterDefPulse.refusalCheck,
    &D::m_nRetryDefPulse, &D::OnChangeDefPulse, S::DefPulseFailing};
const Confirmation kConfirmDefSimmer{IDC_DEF_SIMMER,
                                     C::EditNumber,
                                     protocol::kSetterDefSimmer.refusalCheck,
                                     &D::m_nRetryDefSimmer,
                                     &D::OnChangeDefSimmer,
                                     S::DefSimmerFailing,
                                     protocol::kSetterDefSimmer.simmerBound ? EchoVariant::SimmerBound
                                                                            : EchoVariant::Plain};
const Confirmation kConfirmSlope{IDC_SLOPE,         C::EditNumber,     protocol::kSetterSlope.refusalCheck,
                                 &D::m_nRetrySlope, &D::OnChangeSlope, S::SlopeFailing};
const Confirmation kConfirmIntercept{
    IDC_INTERCEPT,         C::EditNumber,         protocol::kSetterIntercept.refusalCheck,
    &D::m_nRetryIntercept, &D::OnChangeIntercept, S::InterceptFailing};
const Confirmation kConfirmFanL{IDC_FAN_L,        C::EditNumber,    protocol::kSetterFanL.refusalCheck,
                                &D::m_nRetryFanL, &D::OnChangeFanL, S::FanLFailing};
const Confirmation kConfirmFanH{IDC_FAN_H,        C::EditNumber,    protocol::kSetterFanH.refusalCheck,
                                &D::m_nRetryFanH, &D::OnChangeFanH, S::FanHFailing};
const Confirmation kConfirmPin9{IDC_PIN9,         C::CheckState,   protocol::kSetterPin9.refusalCheck,
                                &D::m_nRetryPin9, &D::OnClickPin9, S::Pin9Failing};
const Confirmation kConfirmPin23{IDC_PIN23,         C::CheckState,    protocol::kSetterPin23.refusalCheck,
                                 &D::m_nRetryPin23, &D::OnClickPin23, S::Pin23Failing};

void runValueSetter(CTrelmoDlg& dlg, const ValueSetter& setter)
{
    if (!linkOpen(dlg))
        return;
    // The edit's whole text, unchanged: no trimming, no range check, possibly empty.
    const QString text = dlg.itemText(setter.editId);
    const auto frame = protocol::composeTextCommand(setter.prefix, text.toStdString());
    if (!frame) {
        // A "$" or "*" would split the frame on the line; say so instead of sending half of it.
        setOperatePrompt(dlg, dlg.Text(S::TextNotSent));
        return;
    }
    startAfresh(dlg, setter.editId);
    beginCommand(dlg, setter.showsWaiting);
    setOperatePrompt(dlg, dlg.Text(setter.label) + text + QString::fromUtf8(setter.suffix));
    sendCommand(dlg, *frame);
}

void runSwitchSetter(CTrelmoDlg& dlg, const SwitchSetter& setter)
{
    // The box has already toggled itself when the click arrives.
    const bool on = dlg.checkState(setter.checkId) != 0;
    if (!linkOpen(dlg)) {
        // Nothing is sent, so the box must not show a state the laser was not told.
        dlg.setCheckState(setter.checkId, on ? 0 : 1);
        return;
    }
    startAfresh(dlg, setter.checkId);
    beginCommand(dlg);
    setOperatePrompt(dlg, dlg.Text(on ? setter.onPrompt : setter.offPrompt));
    sendCommand(dlg, on ? setter.onFrame : setter.offFrame);
}

void runConfirmation(CTrelmoDlg& dlg, const Confirmation& confirmation, std::string_view payload)
{
    const int shown = confirmation.compared == Compared::EditNumber
                          ? protocol::toNumber(dlg.itemText(confirmation.controlId).toStdString())
                          : dlg.checkState(confirmation.controlId);
    EchoCase echo{payload, shown, confirmation.refusalCheck, std::nullopt};
    if (confirmation.variant == EchoVariant::SimmerBound)
        echo.acceptAbove = dlg.m_nPowSimH;

    switch (judgeEcho(echo)) {
    case EchoVerdict::Refused:
        reportRefusal(dlg);
        return;
    case EchoVerdict::Matched:
        startAfresh(dlg, confirmation.controlId);
        setFeedbackPrompt(dlg, payloadText(payload));
        resumeSlowPolling(dlg);
        return;
    case EchoVerdict::Mismatched:
        if (showGivenUpEcho(dlg, confirmation.controlId, payload))
            return;
        if (confirmation.variant == EchoVariant::PayloadBox)
            dlg.messageBox(payloadText(payload), fw::BoxButtons::Ok, fw::BoxIcon::None);
        // The command goes out again before the count, so the failure box of the third
        // mismatch comes after the third new send.
        (dlg.*confirmation.resend)();
        countMismatchAndReport(dlg, confirmation.controlId, dlg.*confirmation.counter, confirmation.failure,
                               payload);
        return;
    }
}

void countMismatchAndReport(CTrelmoDlg& dlg, int commandId, int& counter, res::Str failure,
                            std::string_view payload)
{
    const MismatchStep step = countMismatch(counter);
    counter = step.counter;
    if (!step.failureBox)
        return;
    dlg.messageBox(dlg.Text(failure), fw::BoxButtons::Ok, fw::BoxIcon::None);
    giveUpCommand(dlg, commandId, payload);
}

void reportRefusal(CTrelmoDlg& dlg)
{
    dlg.messageBox(dlg.Text(S::RefusedDuringEmission), fw::BoxButtons::Ok, fw::BoxIcon::None);
    // The laser answered: the link is alive, so polling and the watchdog run again.
    resumeSlowPolling(dlg);
}

} // namespace commands
