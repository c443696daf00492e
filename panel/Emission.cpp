// Emission switch and control mode: the four GUI-control boxes and select-all send the control
// mode ("$31;NN*"), the laser switch turns emission on and off ("$30;1*", "$30;0*"); each is
// confirmed by the laser's echo and sent again on a mismatch.
#include "panel/CTrelmoDlg.h"
#include "panel/CommandScheme.h"
#include "panel/SetterTable.h"
#include "protocol/ControlMode.h"
#include "protocol/EchoCheck.h"
#include "protocol/Frames.h"
#include "protocol/LinkTimers.h"
#include "res/resource.h"

namespace panel {
using protocol::ControlModeBoxes;
using protocol::controlModeDigits;
using protocol::decodeControlMode;
using protocol::EchoVerdict;
using protocol::encodeControlMode;
using protocol::isRefusal;
using protocol::judgeEcho;

namespace {

// A GUI-control box and the control it enables, in the order the boxes are set from a reply.
struct ModeBox
{
    int checkId;
    int controlledId;
};

constexpr ModeBox kPowerBox{IDC_GUI_POWER, IDC_POWER};
constexpr ModeBox kPulseWidthBox{IDC_GUI_PULSE_WIDTH, IDC_PULSE_WIDTH};
constexpr ModeBox kPrrBox{IDC_GUI_PRR, IDC_PRR};
constexpr ModeBox kEmissionBox{IDC_GUI_EMISSION, IDC_LASER_SWITCH};

// The order in which the controls follow their boxes.
constexpr ModeBox kEnableOrder[] = {kPowerBox, kPrrBox, kPulseWidthBox, kEmissionBox};

bool isChecked(const CTrelmoDlg& dlg, int checkId)
{
    return dlg.checkState(checkId) != 0;
}

ControlModeBoxes boxesShown(const CTrelmoDlg& dlg)
{
    return {.power = isChecked(dlg, kPowerBox.checkId),
            .pulseWidth = isChecked(dlg, kPulseWidthBox.checkId),
            .prr = isChecked(dlg, kPrrBox.checkId),
            .emission = isChecked(dlg, kEmissionBox.checkId)};
}

void enableByBoxes(CTrelmoDlg& dlg)
{
    for (const ModeBox& box : kEnableOrder)
        dlg.enableItem(box.controlledId, isChecked(dlg, box.checkId));
}

// A GUI-control box was clicked: its control follows it, then the mode goes to the laser.
void onModeBox(CTrelmoDlg& dlg, const ModeBox& box)
{
    if (!linkOpen(dlg)) {
        // Nothing can be sent: the box goes back to what the laser was last told.
        dlg.setCheckState(box.checkId, isChecked(dlg, box.checkId) ? 0 : 1);
        return;
    }
    dlg.enableItem(box.controlledId, isChecked(dlg, box.checkId));
    dlg.OnSaveMode();
}

// The switch's state as the panel shows it: the flag, the two lamps and the emission group.
void showLaserSwitchState(CTrelmoDlg& dlg, int laserOn)
{
    dlg.m_bLaserOn = laserOn;
    dlg.m_iconLaserOn.setIcon(laserOn ? dlg.m_hIconGreen : dlg.m_hIconGray);
    dlg.m_iconLaserOff.setIcon(laserOn ? dlg.m_hIconGray : dlg.m_hIconGreen);
    if (laserOn)
        dlg.DisableForEmission();
    else
        dlg.EnableAfterEmission();
}

// The mode boxes and select-all as the laser last stated the mode.
void noteLaserMode(CTrelmoDlg& dlg)
{
    for (const ModeBox& box : kEnableOrder)
        noteLaserCheck(dlg, box.checkId);
    noteLaserCheck(dlg, IDC_SELECT_ALL);
}

// After a refused mode the boxes show the laser's mode again, and each control that its box
// enabled or disabled follows back, unless emission holds it disabled anyway.
void showLaserMode(CTrelmoDlg& dlg)
{
    for (const ModeBox& box : kEnableOrder) {
        if (showLaserCheck(dlg, box.checkId))
            dlg.enableItem(box.controlledId,
                           isChecked(dlg, box.checkId) && !dlg.IsLockedByEmission(box.controlledId));
    }
    showLaserCheck(dlg, IDC_SELECT_ALL);
}

const char* emissionFrame(const CTrelmoDlg& dlg)
{
    return protocol::flagCommand(protocol::kCmdEmissionOn, protocol::kCmdEmissionOff, dlg.m_bLaserOn != 0);
}

} // namespace

void CTrelmoDlg::OnSaveMode()
{
    if (!linkOpen(*this))
        return;
    startAfresh(*this, IDC_SAVE_MODE);
    beginCommand(*this);
    const int mode = encodeControlMode(boxesShown(*this));
    setOperatePrompt(*this, Text(res::Str::SaveModePrompt) + QString::fromStdString(controlModeDigits(mode)));
    sendCommand(*this, protocol::composeControlMode(mode).value());
}

void CTrelmoDlg::OnGuiPower()
{
    onModeBox(*this, kPowerBox);
}

void CTrelmoDlg::OnGuiPrr()
{
    onModeBox(*this, kPrrBox);
}

void CTrelmoDlg::OnGuiPulseWidth()
{
    onModeBox(*this, kPulseWidthBox);
}

void CTrelmoDlg::OnGuiEmission()
{
    onModeBox(*this, kEmissionBox);
}

void CTrelmoDlg::OnSelectAll()
{
    if (!linkOpen(*this)) {
        setCheckState(IDC_SELECT_ALL, isChecked(*this, IDC_SELECT_ALL) ? 0 : 1);
        return;
    }
    setFeedbackPrompt(*this, Text(res::Str::CommandWaiting));
    const int state = isChecked(*this, IDC_SELECT_ALL) ? 1 : 0;
    for (const ModeBox& box : {kPowerBox, kPulseWidthBox, kPrrBox, kEmissionBox})
        setCheckState(box.checkId, state);
    enableByBoxes(*this);
    OnSaveMode();
}

void CTrelmoDlg::ShowControlMode(int mode)
{
    const ControlModeBoxes boxes = decodeControlMode(mode);
    setCheckState(kPowerBox.checkId, boxes.power ? 1 : 0);
    setCheckState(kPulseWidthBox.checkId, boxes.pulseWidth ? 1 : 0);
    setCheckState(kPrrBox.checkId, boxes.prr ? 1 : 0);
    setCheckState(kEmissionBox.checkId, boxes.emission ? 1 : 0);
    enableByBoxes(*this);
    noteLaserMode(*this);
}

void CTrelmoDlg::ConfirmControlMode(std::string_view payload)
{
    if (isRefusal(payload)) {
        showLaserMode(*this);
        reportRefusal(*this);
        return;
    }
    if (judgeEcho({payload, encodeControlMode(boxesShown(*this)), true, std::nullopt}) ==
        EchoVerdict::Matched) {
        noteLaserMode(*this);
        startAfresh(*this, IDC_SAVE_MODE);
        setFeedbackPrompt(*this, payloadText(payload));
        resumeSlowPolling(*this);
        return;
    }
    if (showGivenUpEcho(*this, IDC_SAVE_MODE, payload))
        return;
    OnSaveMode();
    countMismatchAndReport(*this, IDC_SAVE_MODE, m_commands.mismatches(protocol::Code::SetControlMode),
                           res::Str::ControlModeFailing, payload);
}

void CTrelmoDlg::OnLaserSwitch()
{
    if (!linkOpen(*this))
        return;
    startAfresh(*this, IDC_LASER_SWITCH);
    beginCommand(*this);
    // Lamps, prompt and the locked controls follow the request at once.
    showLaserSwitchState(*this, m_bLaserOn ? 0 : 1);
    setOperatePrompt(*this, Text(m_bLaserOn ? res::Str::EmissionOnPrompt : res::Str::EmissionOffPrompt));
    sendCommand(*this, emissionFrame(*this));
}

void CTrelmoDlg::ResendLaserSwitch()
{
    clock().killTimer(this, protocol::TIMER_WATCHDOG);
    clock().killTimer(this, protocol::TIMER_POLL);
    setFeedbackPrompt(*this, Text(res::Str::CommandWaiting));
    resendCommand(*this, emissionFrame(*this));
}

void CTrelmoDlg::ConfirmLaserSwitch(std::string_view payload)
{
    // "E…" is the laser's refusal. The lamps followed the request at once; the laser kept its
    // state, so they and the emission group go back to it, and nothing is shown as confirmed.
    if (isRefusal(payload)) {
        showLaserSwitchState(*this, m_bLaserOn ? 0 : 1);
        messageBox(Text(res::Str::RefusalBox), fw::BoxButtons::Ok, fw::BoxIcon::None);
        resumeSlowPolling(*this);
        return;
    }
    // Only "1" or "0" (with leading zeros) confirms: "X", "" or " 0" are no answer of the switch.
    if (judgeEcho({payload, m_bLaserOn ? 1 : 0, false, std::nullopt}) == EchoVerdict::Matched) {
        startAfresh(*this, IDC_LASER_SWITCH);
        setFeedbackPrompt(*this, payloadText(payload));
        resumeSlowPolling(*this);
        return;
    }
    if (showGivenUpEcho(*this, IDC_LASER_SWITCH, payload))
        return;
    ResendLaserSwitch();
    countMismatchAndReport(*this, IDC_LASER_SWITCH, m_commands.mismatches(protocol::Code::Emission),
                           res::Str::LaserSwitchFailing, payload);
}

} // namespace panel
