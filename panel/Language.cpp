// The language switch: button 1010 rewrites 48 captions in a fixed order and shows the picture
// of the language it switches to next.
#include "config/RememberedChoices.h"
#include "panel/AlarmRows.h"
#include "panel/CTrelmoDlg.h"
#include "panel/CaptionTable.h"
#include "panel/SetterTable.h"
#include "res/resource.h"

namespace panel {

namespace {

using res::Str;

// Each row pairs a control with the string it shows. ShowLanguage writes them all in table order
// in the language just set. The static_assert fixes the count at 42, so adding or removing a row
// means changing it too.
constexpr CaptionRow kCaptions[] = {
    {IDC_POWER_LABEL, Str::PowerLabel},
    {IDC_FRAME_LASER_CONTROL, Str::LaserControlFrame},
    {IDC_CONNECT, Str::Connect}, // offline; Disconnect while connected
    {IDC_PULSE_WIDTH_LABEL, Str::PulseWidthLabel},
    {IDC_PRR_LABEL, Str::PrrLabel},
    {IDC_FRAME_DEFAULTS, Str::DefaultsFrame},
    {IDC_DEF_SIMMER_LABEL, Str::DefSimmerLabel},
    {IDC_DEF_PULSE_LABEL, Str::DefPulseLabel},
    {IDC_RANGE_HEADING, Str::RangeHeading},
    {IDC_DEF_PRR_LABEL, Str::DefPrrLabel},
    {IDC_EXT_PRR, Str::ExtPrr},
    {IDC_FRAME_SYSTEM, Str::SystemFrame},
    {IDC_SN_LABEL, Str::SnLabel},
    {IDC_ACCESS_CODE_LABEL, Str::AccessCodeLabel},
    {IDC_PRE_SIMMER_LABEL, Str::PreSimmerLabel},
    {IDC_PRE_MARK_LABEL, Str::PreMarkLabel},
    {IDC_BOARD_TEMP_H_LABEL, Str::BoardTempHLabel},
    {IDC_POW_MARK_LABEL, Str::PowMarkLabel},
    {IDC_POW_SIM_H_LABEL, Str::PowSimHLabel},
    {IDC_PUMP_TEMP_H_LABEL, Str::PumpTempHLabel},
    {IDC_SERVICE_RANGE_HEADING_1, Str::RangeHeading},
    {IDC_SERVICE_RANGE_HEADING_2, Str::RangeHeading},
    {IDC_FRAME_CUTOFF, Str::CutoffFrame},
    {IDC_FRAME_STATUS, Str::StatusFrame},
    {IDC_LIVE_POWER_LABEL, Str::LivePowerLabel},
    {IDC_LIVE_BOARD_TEMP_LABEL, Str::LiveBoardTempLabel},
    {IDC_LIVE_PUMP_TEMP_LABEL, Str::LivePumpTempLabel},
    {IDC_UPDATE_PARAMS, Str::UpdateParams},
    {IDC_SELECT_ALL, Str::SelectAll},
    {IDC_GUI_POWER, Str::GuiPower},
    {IDC_GUI_PULSE_WIDTH, Str::GuiPulseWidth},
    {IDC_GUI_PRR, Str::GuiPrr},
    {IDC_GUI_EMISSION, Str::GuiEmission},
    {IDC_SAVE_MODE, Str::SaveMode},
    {IDC_LIVE_PULSE_WIDTH_LABEL, Str::LivePulseWidthLabel},
    {IDC_LIVE_PRR_LABEL, Str::LivePrrLabel},
    {IDC_FRAME_FIRMWARE, Str::FirmwareFrame},
    {IDC_CLEAR_ALARMS, Str::ClearAlarms},
    {IDC_LASER_SWITCH, Str::LaserSwitch},
    {IDC_FRAME_CONTROL_MODE, Str::ControlModeFrame},
    {IDC_FRAME_FEEDBACK_PROMPT, Str::FeedbackFrame},
    {IDC_FRAME_OPERATE_PROMPT, Str::OperateFrame},
};
// Besides these: the alarms' captions (kAlarmRows) and those that binding rows name (SetterTable.h).
static_assert(std::size(kCaptions) == 42);

} // namespace

std::span<const CaptionRow> captionTable()
{
    // The span views the static array, so it stays valid for the whole program and callers may
    // keep it.
    return kCaptions;
}

void CTrelmoDlg::OnBnClickedLanguage()
{
    // Swaps between 0 (Chinese) and 1 (English). The choice is remembered afterwards, and the next
    // start restores it through config::english in OnInitDialog.
    ShowLanguage(m_bEnglish ? 0 : 1);
    config::rememberLanguage(m_bEnglish != 0);
}

void CTrelmoDlg::ShowLanguage(int english)
{
    // Set first because Text() reads it. Every caption written below comes out in the new
    // language; setting it later would rewrite them in the old one.
    m_bEnglish = english;
    // The button pictures the language a press switches to, so with English shown it carries the
    // Chinese picture.
    m_btnLanguage.setIcon(m_bEnglish ? m_hIconChinese : m_hIconEnglish);
    // Connect names the action of its next press: a connected panel's button captioned
    // "Connect" would say the opposite of what a press does (disconnect, emission off).
    const Str connectCaption = m_bConnected ? Str::Disconnect : Str::Connect;
    // Only IDC_CONNECT departs from its table row. Its caption follows m_bConnected, not the row's
    // Str::Connect.
    for (const panel::CaptionRow& row : panel::captionTable())
        setItemText(row.id, Text(row.id == IDC_CONNECT ? connectCaption : row.text));
    // kAlarmRows and res::kAlarmNames are indexed together, so the names table needs at least as
    // many entries as there are alarm rows.
    for (std::size_t i = 0; i < kAlarmRows.size(); ++i)
        setItemText(kAlarmRows[i].labelId, Text(res::kAlarmNames[i]));
    for (const SetterBinding& binding : setterBindings()) {
        // Str::Count marks a binding with no caption of its own; that label keeps its current
        // text.
        if (binding.labelCaption != res::Str::Count)
            setItemText(binding.nameLabel, Text(binding.labelCaption));
    }
    // Each call after the captions redoes texts built from Text() elsewhere: accessible names,
    // system-menu commands, the port marks, the service-record and publish items, the fleet, and
    // box buttons.
    RefreshAccessibleNames();
    refreshSystemCommandTexts();
    ShowPortMarks();
    RefreshServiceRecordItems();
    RefreshPublishItem();
    // The service record is told only when it exists.
    if (m_pServiceRecord)
        m_pServiceRecord->languageChanged(m_bEnglish != 0);
    ShowFleetInLanguage();
    ShowBoxButtonsInLanguage();
}

void CTrelmoDlg::ShowBoxButtonsInLanguage()
{
    // The three texts are passed in the order OK, Retry, Cancel.
    fw::setBoxButtonTexts({Text(res::Str::BoxOk), Text(res::Str::BoxRetry), Text(res::Str::BoxCancel)});
}

} // namespace panel
