// Parameter setters: each change goes to the laser at once as one frame and is confirmed by its
// echo. The handlers are thin entries into the binding rows of SetterTable (one router sends a
// row's setting and takes its echo); the guide light and the clearing of the alarm counters
// have frames of their own.
#include "panel/CTrelmoDlg.h"
#include "panel/CommandScheme.h"
#include "panel/SetterTable.h"
#include "protocol/Frames.h"
#include "res/resource.h"

namespace panel {
using protocol::Code;

void CTrelmoDlg::OnChangePower()
{
    runSetter(*this, Code::SetPower);
}

void CTrelmoDlg::OnChangePrr()
{
    runSetter(*this, Code::SetPrr);
}

void CTrelmoDlg::OnChangePulseWidth()
{
    runSetter(*this, Code::SetPulseWidth);
}

void CTrelmoDlg::OnChangeSn()
{
    runSetter(*this, Code::SetSerialNumber);
}

void CTrelmoDlg::OnChangeDefSimmer()
{
    runSetter(*this, Code::SetDefSimmer);
}

void CTrelmoDlg::OnChangeDefPulse()
{
    runSetter(*this, Code::SetDefPulse);
}

void CTrelmoDlg::OnChangeDefPrr()
{
    runSetter(*this, Code::SetDefPrr);
}

void CTrelmoDlg::OnChangeSlope()
{
    runSetter(*this, Code::SetSlope);
}

void CTrelmoDlg::OnChangeIntercept()
{
    runSetter(*this, Code::SetIntercept);
}

void CTrelmoDlg::OnChangeFanL()
{
    runSetter(*this, Code::SetFanL);
}

void CTrelmoDlg::OnChangeFanH()
{
    runSetter(*this, Code::SetFanH);
}

void CTrelmoDlg::OnClickExtPrr()
{
    runClickedSetter(*this, Code::SetExtPrr);
}

void CTrelmoDlg::OnClickPin9()
{
    runClickedSetter(*this, Code::SetPin9);
}

void CTrelmoDlg::OnClickPin23()
{
    runClickedSetter(*this, Code::SetPin23);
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

} // namespace panel
