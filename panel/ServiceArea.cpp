// Service area: the access code opens the service controls (whole code) or only the calibration
// controls (partial code); the update button writes the 27 system parameters as one frame.
#include "config/AccessCodes.h"
#include "panel/CTrelmoDlg.h"
#include "panel/CommandScheme.h"
#include "panel/SetterTable.h"
#include "panel/SysParamMembers.h"
#include "protocol/Catalogue.h"
#include "protocol/Conversions.h"
#include "protocol/EchoCheck.h"
#include "protocol/SysParamBlock.h"
#include "res/resource.h"

namespace panel {
using config::AccessCodes;
using protocol::AccessLevel;

namespace {

// Opened by the service code only.
constexpr int kServiceSet[] = {
    // group and labels
    IDC_FRAME_SYSTEM, IDC_SN_LABEL, IDC_ACCESS_CODE_LABEL, IDC_SERVICE_RANGE_HEADING_1,
    IDC_SERVICE_RANGE_HEADING_2, IDC_PRE_SIMMER_LABEL, IDC_PRE_MARK_LABEL, IDC_POW_MARK_LABEL,
    IDC_POW_SIM_H_LABEL, IDC_PUMP_TEMP_H_LABEL, IDC_BOARD_TEMP_H_LABEL, IDC_LASER_BIAS_LABEL, IDC_FAN_H_LABEL,
    IDC_FAN_L_LABEL,
    // range labels
    IDC_PRE_SIMMER_RANGE, IDC_PRE_MARK_RANGE, IDC_BOARD_TEMP_H_RANGE, IDC_LASER_BIAS_RANGE,
    IDC_POW_MARK_RANGE, IDC_POW_SIM_H_RANGE, IDC_PUMP_TEMP_H_RANGE, IDC_FAN_H_RANGE, IDC_FAN_L_RANGE,
    // parameter boxes (those that send a setting of their own open by its row)
    IDC_PRE_SIMMER, IDC_PRE_MARK, IDC_POW_MARK, IDC_POW_SIM_H, IDC_BOARD_TEMP_H, IDC_PUMP_TEMP_H,
    IDC_LASER_BIAS,
    // cut-off table
    IDC_FRAME_CUTOFF, IDC_CUTOFF_0, IDC_CUTOFF_1, IDC_CUTOFF_2, IDC_CUTOFF_3, IDC_CUTOFF_4, IDC_CUTOFF_5,
    IDC_CUTOFF_6, IDC_CUTOFF_7, IDC_CUTOFF_8, IDC_CUTOFF_9, IDC_CUTOFF_10, IDC_CUTOFF_11, IDC_CUTOFF_12,
    IDC_CUTOFF_13, IDC_CUTOFF_14, IDC_CUTOFF_15, IDC_CUTOFF_16, IDC_CUTOFF_17, IDC_CUTOFF_18, IDC_CUTOFF_19,
    IDC_CUTOFF_LABEL_1NS, IDC_CUTOFF_LABEL_2NS, IDC_CUTOFF_LABEL_4NS, IDC_CUTOFF_LABEL_6NS,
    IDC_CUTOFF_LABEL_9NS, IDC_CUTOFF_LABEL_13NS, IDC_CUTOFF_LABEL_20NS, IDC_CUTOFF_LABEL_30NS,
    IDC_CUTOFF_LABEL_45NS, IDC_CUTOFF_LABEL_55NS, IDC_CUTOFF_LABEL_60NS, IDC_CUTOFF_LABEL_80NS,
    IDC_CUTOFF_LABEL_100NS, IDC_CUTOFF_LABEL_150NS, IDC_CUTOFF_LABEL_200NS, IDC_CUTOFF_LABEL_250NS,
    IDC_CUTOFF_LABEL_350, IDC_CUTOFF_LABEL_500};
static_assert(std::size(kServiceSet) == 69);

// Opened by either code: the power-monitor formula's labels.
constexpr int kCalibrationSet[] = {IDC_FRAME_FORMULA, IDC_FORMULA_Y, IDC_FORMULA_EQUALS, IDC_FORMULA_X,
                                   IDC_FORMULA_PLUS};
static_assert(std::size(kCalibrationSet) == 5);

// The commands of the service area that the catalogue keeps behind an access level; the bound
// settings (SetterTable) that it keeps there are found by their rows.
struct GuardedControl
{
    int id;
    protocol::Code code;
};

constexpr GuardedControl kGuardedCommands[] = {
    {IDC_UPDATE_PARAMS, protocol::Code::WriteSysParams},
    {IDC_CLEAR_ALARMS, protocol::Code::ClearAlarms},
};

void enableAll(CTrelmoDlg& dlg, std::span<const int> ids, bool enabled)
{
    for (const int id : ids)
        dlg.enableItem(id, enabled);
}

} // namespace

void CTrelmoDlg::OnEnChangeAccessCode()
{
    // Every field goes to its member; a range prompt does not stop the evaluation.
    (void)updateData(true);
    const AccessLevel level = AccessCodes::fromSettings().levelOf(m_strAccessCode.toStdString());
    enableAll(*this, kServiceSet, level == AccessLevel::Service);
    enableAll(*this, kCalibrationSet, level != AccessLevel::None);
    // Each control that sends a guarded code opens with the level its code needs.
    for (const GuardedControl& control : kGuardedCommands)
        enableItem(control.id, protocol::opens(level, protocol::rowOf(control.code).access));
    // Each bound setting that its code keeps behind a level opens with it, and the label that
    // names it with it.
    for (const SetterBinding& binding : setterBindings()) {
        const AccessLevel needed = protocol::rowOf(binding.code).access;
        if (needed == AccessLevel::None)
            continue;
        enableItem(binding.controlId, protocol::opens(level, needed));
        if (binding.nameLabel != 0)
            enableItem(binding.nameLabel, protocol::opens(level, needed));
    }
}

void CTrelmoDlg::OnBnClickedUpdateParams()
{
    if (!linkOpen(*this))
        return;
    // A field that fails its check has been reported and holds the focus; writing now would
    // send a block of new and old values, so nothing goes out and polling carries on.
    if (!updateData(true))
        return;
    protocol::SysParamValues values{};
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = static_cast<int>(sysParamMember(*this, protocol::kSysParamFields[k]));
    const auto block = protocol::formatSysParamBlock(values);
    if (!block)
        return;

    beginCommand(*this);
    setOperatePrompt(*this, Text(res::Str::SysParamUpdatePrompt));
    pauseIfFrameOpen(*this);
    SendSysParamFrame(*block);
    m_commandWatch.arm();
}

void CTrelmoDlg::ConfirmSysParams(std::string_view payload)
{
    const int shown = protocol::toNumber(itemText(IDC_CUTOFF_19).toStdString());
    // Only the field's digits confirm the write: "E", "X" or "" never stand for 0.
    const protocol::EchoCase echo{payload, shown, false, std::nullopt};
    if (protocol::judgeEcho(echo) == protocol::EchoVerdict::Matched) {
        messageBox(Text(res::Str::SysParamWriteDone), fw::BoxButtons::Ok, fw::BoxIcon::Information);
    } else if (messageBox(Text(res::Str::SysParamWriteFailed), fw::BoxButtons::RetryCancel,
                          fw::BoxIcon::Warning) == fw::BoxAnswer::Retry) {
        OnBnClickedUpdateParams();
    }
    resumeSlowPolling(*this);
}

} // namespace panel
