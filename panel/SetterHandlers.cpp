// Parameter setters: each change goes to the laser at once as one frame and is confirmed by its
// echo. The setters and confirmations are rows of SetterTable; the guide light and the clearing
// of the alarm counters have frames of their own.
#include "panel/CTrelmoDlg.h"
#include "panel/CommandScheme.h"
#include "panel/SetterTable.h"
#include "protocol/Frames.h"
#include "res/resource.h"

using namespace commands;

void CTrelmoDlg::OnChangePower()
{
    runValueSetter(*this, kSetPower);
}

void CTrelmoDlg::OnChangePrr()
{
    runValueSetter(*this, kSetPrr);
}

void CTrelmoDlg::OnChangePulseWidth()
{
    runValueSetter(*this, kSetPulseWidth);
}

void CTrelmoDlg::OnChangeSn()
{
    runValueSetter(*this, kSetSn);
}

void CTrelmoDlg::OnChangeDefSimmer()
{
    runValueSetter(*this, kSetDefSimmer);
}

void CTrelmoDlg::OnChangeDefPulse()
{
    runValueSetter(*this, kSetDefPulse);
}

void CTrelmoDlg::OnChangeDefPrr()
{
    runValueSetter(*this, kSetDefPrr);
}

void CTrelmoDlg::OnChangeSlope()
{
    runValueSetter(*this, kSetSlope);
}

void CTrelmoDlg::OnChangeIntercept()
{
    runValueSetter(*this, kSetIntercept);
}

void CTrelmoDlg::OnChangeFanL()
{
    runValueSetter(*this, kSetFanL);
}

void CTrelmoDlg::OnChangeFanH()
{
    runValueSetter(*this, kSetFanH);
}

void CTrelmoDlg::OnClickExtPrr()
{
    runSwitchSetter(*this, kSetExtPrr);
}

void CTrelmoDlg::OnClickPin9()
{
    runSwitchSetter(*this, kSetPin9);
}

void CTrelmoDlg::OnClickPin23()
{
    runSwitchSetter(*this, kSetPin23);
}

void CTrelmoDlg::OnClickGuide()
{
    // Offline the click changes nothing: the caption keeps telling what the laser was last told.
    if (!linkOpen(*this))
        return;
    beginCommand(*this);
    m_bGuideOn = m_bGuideOn ? 0 : 1;
    setItemText(IDC_GUIDE, Text(m_bGuideOn ? res::Str::GuideOffCaption : res::Str::GuideOnCaption));
    setOperatePrompt(*this, Text(m_bGuideOn ? res::Str::GuideOnPrompt : res::Str::GuideOffPrompt));
    sendCommand(*this, protocol::flagCommand(protocol::kCmdGuideOn, protocol::kCmdGuideOff, m_bGuideOn != 0));
}

void CTrelmoDlg::OnClickClearAlarms()
{
    if (!linkOpen(*this))
        return;
    beginCommand(*this);
    setOperatePrompt(*this, Text(res::Str::ClearAlarmsPrompt));
    sendCommand(*this, protocol::kCmdClearAlarms);
}

void CTrelmoDlg::ConfirmPrr(std::string_view payload)
{
    runConfirmation(*this, kConfirmPrr, payload);
}

void CTrelmoDlg::ConfirmPulseWidth(std::string_view payload)
{
    runConfirmation(*this, kConfirmPulseWidth, payload);
}

void CTrelmoDlg::ConfirmExtPrr(std::string_view payload)
{
    runConfirmation(*this, kConfirmExtPrr, payload);
}

void CTrelmoDlg::ConfirmDefPrr(std::string_view payload)
{
    runConfirmation(*this, kConfirmDefPrr, payload);
}

void CTrelmoDlg::ConfirmDefPulse(std::string_view payload)
{
    runConfirmation(*this, kConfirmDefPulse, payload);
}

void CTrelmoDlg::ConfirmDefSimmer(std::string_view payload)
{
    runConfirmation(*this, kConfirmDefSimmer, payload);
}

void CTrelmoDlg::ConfirmSlope(std::string_view payload)
{
    runConfirmation(*this, kConfirmSlope, payload);
}

void CTrelmoDlg::ConfirmIntercept(std::string_view payload)
{
    runConfirmation(*this, kConfirmIntercept, payload);
}

void CTrelmoDlg::ConfirmFanL(std::string_view payload)
{
    runConfirmation(*this, kConfirmFanL, payload);
}

void CTrelmoDlg::ConfirmFanH(std::string_view payload)
{
    runConfirmation(*this, kConfirmFanH, payload);
}

void CTrelmoDlg::ConfirmPin9(std::string_view payload)
{
    runConfirmation(*this, kConfirmPin9, payload);
}

void CTrelmoDlg::ConfirmPin23(std::string_view payload)
{
    runConfirmation(*this, kConfirmPin23, payload);
}
