// Dialog template 102: the panel. Positions and sizes are dialog units (620 x 327 in a
// 9-point font); controls stand in tab order, area by area. Frames hold their controls as
// siblings.
#include "res/AlarmControls.h"
#include "res/Pictures.h"
#include "res/Templates.h"
#include "res/resource.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace res {

namespace {

using K = fw::ControlKind;
// Shorter names for the framework's hidden and disabled flags, which the rows below combine with |
// in their last field.
constexpr unsigned kHidden = fw::kHidden;
constexpr unsigned kDisabled = fw::kDisabled;

// Rows of the layout grid.
constexpr int kTopRow1 = 24, kTopRow2 = 46, kTopRow3 = 68; // laser control
// Rows of the defaults frame, 17 apart; each holds a caption, an edit and a range text or check
// box of height kEditH.
constexpr int kDefRow1 = 38, kDefRow2 = 55, kDefRow3 = 72; // defaults
// Row of the serial number, the access code and the update button, above the service values' range
// headings.
constexpr int kSysRow0 = 115;                              // serial number, access code
// The range headings are 10 high, so they end at 142, one unit above the first service row at 143.
constexpr int kSysHeading = 132;
// Each row holds the left and the right service column, with labels at x 12 and x 162.
constexpr int kSysRow[] = {143, 158, 173, 188, 203}; // service values, pitch 15
// Four entries per column, so the five columns of kCutCol hold the twenty cut-off edits.
constexpr int kCutRow[] = {131, 151, 171, 191};      // cut-off table, pitch 20
// For the first column the label runs from 308 to 328 and its 16-wide edit from 328 to 344, so the
// next label at 347 leaves the gap of 3.
constexpr int kCutCol[] = {308, 347, 386, 425, 464}; // label x; edit at +20, columns 3 apart
// Rows of the control-mode check boxes, 13 apart for boxes 11 high.
constexpr int kModeRow[] = {127, 140, 153, 166, 179};
// The alarm columns stand side by side from kAlarmLeft up to the live values' labels at
// kLiveLeft, at most kAlarmPitchMost apart; more alarms than fit at that pitch share the free
// width (alarmColumns).
constexpr int kAlarmLeft = 12;
// Widest pitch; with six alarms the free width would allow 83, so this limit sets the pitch
// (alarmColumns).
constexpr int kAlarmPitchMost = 72;
// Widest caption, and also the width kept free after the last column's x, so that its caption ends
// before kLiveLeft.
constexpr int kAlarmCaptionW = 70;
// Left edge of the live values' labels, and the right bound of the alarm columns.
constexpr int kLiveLeft = 500;
// Live value rows, 14 apart for texts 12 high, at the right of the status frame.
constexpr int kLiveRow[] = {243, 257, 271, 285, 299};
// Distance between DB25 lamps 14 wide, leaving 8 between neighbours: D7 stands at x 12 and D0 at
// 12 + 7 * 22 = 166.
constexpr int kDb25Pitch = 22;

// The laser-control rows use a height of 14 instead.
constexpr int kEditH = 13; // edits, buttons and the labels beside them

// Controls from the top of the panel down to the status frame, in tab order; each row gives id,
// kind, text, picture id (nonzero only in Icon rows), x, y, width, height and, where needed,
// flags. The status frame is the last row, so the alarm columns follow it in tab order.
constexpr fw::ControlTemplate kAboveAlarms[] = {
    // Laser control.
    {IDC_FRAME_LASER_CONTROL, K::GroupBox, "激光控制", 0, 5, 7, 608, 93},
    {IDC_LINK_LAMP, K::Icon, "", IDI_BIG_GRAY, 12, 20, 22, 22, kDisabled},
    {IDC_PORT, K::ComboBox, "", 0, 40, kTopRow1, 48, 14, fw::kSorted},
    {IDC_CONNECT, K::PushButton, "连接", 0, 92, kTopRow1, 52, 14},
    {IDC_LANGUAGE, K::PushButton, "English", 0, 148, kTopRow1, 48, 14, fw::kIconButton},
    {IDC_POWER_LABEL, K::LText, "功率", 0, 12, kTopRow2, 26, 14},
    {IDC_POWER, K::EditText, "", 0, 40, kTopRow2, 26, 14},
    {IDC_STATIC, K::LText, "%", 0, 68, kTopRow2, 10, 14},
    {IDC_PRR_LABEL, K::LText, "频率", 0, 82, kTopRow2, 22, 14},
    {IDC_PRR, K::EditText, "", 0, 106, kTopRow2, 28, 14},
    {IDC_STATIC, K::LText, "khz", 0, 136, kTopRow2, 18, 14},
    {IDC_PULSE_WIDTH_LABEL, K::LText, "脉宽", 0, 12, kTopRow3, 26, 14},
    {IDC_PULSE_WIDTH, K::EditText, "", 0, 40, kTopRow3, 26, 14},
    {IDC_LASER_SWITCH, K::PushButton, "激光开关", 0, 158, kTopRow2, 50, 14},
    {IDC_GUIDE, K::PushButton, "Gudie_ON", 0, 158, kTopRow3, 50, 14},
    {IDC_LASER_ON_LAMP, K::Icon, "", IDI_GRAY, 212, kTopRow2, 13, 14, kDisabled},
    {IDC_STATIC, K::LText, "on", 0, 226, kTopRow2, 14, 14},
    {IDC_LASER_OFF_LAMP, K::Icon, "", IDI_GRAY, 212, kTopRow3, 13, 14, kDisabled},
    {IDC_STATIC, K::LText, "off", 0, 226, kTopRow3, 14, 14},
    {IDC_FRAME_OPERATE_PROMPT, K::GroupBox, "操作提示", 0, 244, 20, 172, 31},
    {IDC_OPERATE_PROMPT, K::LText, "", 0, 250, 31, 160, 17},
    {IDC_FRAME_FEEDBACK_PROMPT, K::GroupBox, "反馈提示", 0, 243, 58, 172, 31},
    {IDC_FEEDBACK_PROMPT, K::LText, "", 0, 249, 69, 160, 17},

    // Defaults, PRR source, PIN9, PIN23.
    {IDC_FRAME_DEFAULTS, K::GroupBox, "默认设置", 0, 447, 17, 159, 81},
    {IDC_RANGE_HEADING, K::LText, "范围", 0, 523, 27, 32, 10},
    {IDC_DEF_SIMMER_LABEL, K::RText, "默认SIMMER", 0, 451, kDefRow1, 43, kEditH},
    {IDC_DEF_SIMMER, K::EditText, "", 0, 496, kDefRow1, 24, kEditH},
    {IDC_SIMMER_RANGE_PREFIX, K::LText, "0-", 0, 523, kDefRow1, 9, kEditH},
    {IDC_SIMMER_MAX, K::LText, "SimmerMax", 0, 532, kDefRow1, 23, kEditH},
    {IDC_DEF_PULSE_LABEL, K::RText, "默认脉宽", 0, 451, kDefRow2, 43, kEditH},
    {IDC_DEF_PULSE, K::EditText, "", 0, 496, kDefRow2, 24, kEditH},
    {IDC_STATIC, K::LText, "(1-500)", 0, 523, kDefRow2, 32, kEditH},
    {IDC_DEF_PRR_LABEL, K::LText, "默认频率", 0, 451, kDefRow3, 43, kEditH},
    {IDC_DEF_PRR, K::EditText, "", 0, 496, kDefRow3, 24, kEditH},
    {IDC_STATIC, K::LText, "(1-4000)", 0, 523, kDefRow3, 32, kEditH},
    {IDC_PIN9, K::AutoCheckBox, "PIN9", 0, 559, kDefRow1, 44, kEditH},
    {IDC_PIN23, K::AutoCheckBox, "PIN23", 0, 559, kDefRow2, 44, kEditH},
    {IDC_EXT_PRR, K::AutoCheckBox, "外部频率", 0, 559, kDefRow3, 44, kEditH},

    // System parameters.
    {IDC_FRAME_SYSTEM, K::GroupBox, "激光器系统参数", 0, 5, 103, 608, 126},
    {IDC_SN_LABEL, K::LText, "SN：", 0, 12, kSysRow0, 20, kEditH},
    {IDC_SN, K::EditText, "", 0, 34, kSysRow0, 62, kEditH, kDisabled},
    {IDC_ACCESS_CODE_LABEL, K::RText, "密码：", 0, 100, kSysRow0, 26, kEditH},
    {IDC_ACCESS_CODE, K::EditText, "", 0, 128, kSysRow0, 56, kEditH, fw::kPassword | fw::kCentred},
    {IDC_UPDATE_PARAMS, K::PushButton, "更新参数", 0, 190, kSysRow0, 56, kEditH},
    {IDC_SERVICE_RANGE_HEADING_1, K::LText, "范围", 0, 95, kSysHeading, 32, 10, kDisabled},
    {IDC_SERVICE_RANGE_HEADING_2, K::LText, "范围", 0, 245, kSysHeading, 32, 10, kDisabled},
    {IDC_PRE_SIMMER_LABEL, K::LText, "一级SIMMER", 0, 12, kSysRow[0], 54, kEditH},
    {IDC_PRE_SIMMER, K::EditText, "", 0, 68, kSysRow[0], 24, kEditH, kDisabled},
    {IDC_PRE_SIMMER_RANGE, K::LText, "(0-255)", 0, 95, kSysRow[0], 34, kEditH, kDisabled},
    {IDC_PRE_MARK_LABEL, K::LText, "一级打标值", 0, 12, kSysRow[1], 54, kEditH},
    {IDC_PRE_MARK, K::EditText, "", 0, 68, kSysRow[1], 24, kEditH, kDisabled},
    {IDC_PRE_MARK_RANGE, K::LText, "(90-250)", 0, 95, kSysRow[1], 34, kEditH, kDisabled},
    {IDC_BOARD_TEMP_H_LABEL, K::LText, "电路温度上限", 0, 12, kSysRow[2], 54, kEditH},
    {IDC_BOARD_TEMP_H, K::EditText, "", 0, 68, kSysRow[2], 24, kEditH, kDisabled},
    {IDC_BOARD_TEMP_H_RANGE, K::LText, "(0-99)", 0, 95, kSysRow[2], 34, kEditH, kDisabled},
    {IDC_LASER_BIAS_LABEL, K::LText, "LaserBias", 0, 12, kSysRow[3], 54, kEditH},
    {IDC_LASER_BIAS, K::EditText, "", 0, 68, kSysRow[3], 24, kEditH, kDisabled},
    {IDC_LASER_BIAS_RANGE, K::LText, "(0-12)", 0, 95, kSysRow[3], 34, kEditH, kDisabled},
    {IDC_FAN_L_LABEL, K::LText, "Fan_L", 0, 12, kSysRow[4], 54, kEditH},
    {IDC_FAN_L, K::EditText, "", 0, 68, kSysRow[4], 24, kEditH, kDisabled},
    {IDC_FAN_L_RANGE, K::LText, "(0-99)", 0, 95, kSysRow[4], 34, kEditH, kDisabled},
    {IDC_POW_MARK_LABEL, K::LText, "二级打标值", 0, 162, kSysRow[0], 54, kEditH},
    {IDC_POW_MARK, K::EditText, "", 0, 218, kSysRow[0], 24, kEditH, kDisabled},
    {IDC_POW_MARK_RANGE, K::LText, "(0-100)", 0, 245, kSysRow[0], 34, kEditH, kDisabled},
    {IDC_POW_SIM_H_LABEL, K::LText, "二级simH", 0, 162, kSysRow[1], 54, kEditH},
    {IDC_POW_SIM_H, K::EditText, "", 0, 218, kSysRow[1], 24, kEditH, kDisabled},
    {IDC_POW_SIM_H_RANGE, K::LText, "(0-255)", 0, 245, kSysRow[1], 34, kEditH, kDisabled},
    {IDC_PUMP_TEMP_H_LABEL, K::LText, "光路温度上限", 0, 162, kSysRow[2], 54, kEditH},
    {IDC_PUMP_TEMP_H, K::EditText, "", 0, 218, kSysRow[2], 24, kEditH, kDisabled},
    {IDC_PUMP_TEMP_H_RANGE, K::LText, "(0-99)", 0, 245, kSysRow[2], 34, kEditH, kDisabled},
    {IDC_FAN_H_LABEL, K::LText, "Fan_H", 0, 162, kSysRow[3], 54, kEditH},
    {IDC_FAN_H, K::EditText, "", 0, 218, kSysRow[3], 24, kEditH, kDisabled},
    {IDC_FAN_H_RANGE, K::LText, "(0-99)", 0, 245, kSysRow[3], 34, kEditH, kDisabled},
    {IDC_CLEAR_ALARMS, K::PushButton, "清空报警次数", 0, 162, kSysRow[4], 80, kEditH, kDisabled},

    // Cut-off table: five columns of four entries, each edit with the pulse width on its left.
    {IDC_FRAME_CUTOFF, K::GroupBox, "截止频率", 0, 305, 117, 198, 98},
    {IDC_CUTOFF_LABEL_1NS, K::LText, "1ns", 0, kCutCol[0], kCutRow[0], 20, kEditH, kDisabled},
    {IDC_CUTOFF_14, K::EditText, "", 0, kCutCol[0] + 20, kCutRow[0], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_2NS, K::LText, "2ns", 0, kCutCol[0], kCutRow[1], 20, kEditH, kDisabled},
    {IDC_CUTOFF_0, K::EditText, "", 0, kCutCol[0] + 20, kCutRow[1], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_4NS, K::LText, "4ns", 0, kCutCol[0], kCutRow[2], 20, kEditH, kDisabled},
    {IDC_CUTOFF_15, K::EditText, "", 0, kCutCol[0] + 20, kCutRow[2], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_6NS, K::LText, "6ns", 0, kCutCol[0], kCutRow[3], 20, kEditH, kDisabled},
    {IDC_CUTOFF_1, K::EditText, "", 0, kCutCol[0] + 20, kCutRow[3], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_9NS, K::LText, "9ns", 0, kCutCol[1], kCutRow[0], 20, kEditH, kDisabled},
    {IDC_CUTOFF_2, K::EditText, "", 0, kCutCol[1] + 20, kCutRow[0], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_13NS, K::LText, "13ns", 0, kCutCol[1], kCutRow[1], 20, kEditH, kDisabled},
    {IDC_CUTOFF_5, K::EditText, "", 0, kCutCol[1] + 20, kCutRow[1], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_20NS, K::LText, "20ns", 0, kCutCol[1], kCutRow[2], 20, kEditH, kDisabled},
    {IDC_CUTOFF_3, K::EditText, "", 0, kCutCol[1] + 20, kCutRow[2], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_30NS, K::LText, "30ns", 0, kCutCol[1], kCutRow[3], 20, kEditH, kDisabled},
    {IDC_CUTOFF_4, K::EditText, "", 0, kCutCol[1] + 20, kCutRow[3], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_45NS, K::LText, "45ns", 0, kCutCol[2], kCutRow[0], 20, kEditH, kDisabled},
    {IDC_CUTOFF_6, K::EditText, "", 0, kCutCol[2] + 20, kCutRow[0], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_55NS, K::LText, "55ns", 0, kCutCol[2], kCutRow[1], 20, kEditH, kDisabled},
    {IDC_CUTOFF_7, K::EditText, "", 0, kCutCol[2] + 20, kCutRow[1], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_60NS, K::LText, "60ns", 0, kCutCol[2], kCutRow[2], 20, kEditH, kDisabled},
    {IDC_CUTOFF_8, K::EditText, "", 0, kCutCol[2] + 20, kCutRow[2], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_80NS, K::LText, "80ns", 0, kCutCol[2], kCutRow[3], 20, kEditH, kDisabled},
    {IDC_CUTOFF_9, K::EditText, "", 0, kCutCol[2] + 20, kCutRow[3], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_100NS, K::LText, "100ns", 0, kCutCol[3], kCutRow[0], 20, kEditH, kDisabled},
    {IDC_CUTOFF_10, K::EditText, "", 0, kCutCol[3] + 20, kCutRow[0], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_150NS, K::LText, "150ns", 0, kCutCol[3], kCutRow[1], 20, kEditH, kDisabled},
    {IDC_CUTOFF_11, K::EditText, "", 0, kCutCol[3] + 20, kCutRow[1], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_200NS, K::LText, "200ns", 0, kCutCol[3], kCutRow[2], 20, kEditH, kDisabled},
    {IDC_CUTOFF_12, K::EditText, "", 0, kCutCol[3] + 20, kCutRow[2], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_250NS, K::LText, "250ns", 0, kCutCol[3], kCutRow[3], 20, kEditH, kDisabled},
    {IDC_CUTOFF_13, K::EditText, "", 0, kCutCol[3] + 20, kCutRow[3], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_350, K::RText, "350", 0, kCutCol[4], kCutRow[0], 20, kEditH, kDisabled},
    {IDC_CUTOFF_16, K::EditText, "", 0, kCutCol[4] + 20, kCutRow[0], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_500, K::RText, "500", 0, kCutCol[4], kCutRow[1], 20, kEditH, kDisabled},
    {IDC_CUTOFF_17, K::EditText, "", 0, kCutCol[4] + 20, kCutRow[1], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_C, K::RText, "C", 0, kCutCol[4], kCutRow[2], 20, kEditH, kDisabled},
    {IDC_CUTOFF_18, K::EditText, "", 0, kCutCol[4] + 20, kCutRow[2], 16, kEditH, kDisabled},
    {IDC_CUTOFF_LABEL_D, K::RText, "D", 0, kCutCol[4], kCutRow[3], 20, kEditH, kDisabled},
    {IDC_CUTOFF_19, K::EditText, "", 0, kCutCol[4] + 20, kCutRow[3], 16, kEditH, kDisabled},

    // Control mode.
    {IDC_FRAME_CONTROL_MODE, K::GroupBox, "控制模式", 0, 505, 116, 108, 77},
    {IDC_SELECT_ALL, K::AutoCheckBox, "全选", 0, 511, kModeRow[0], 98, 11},
    {IDC_GUI_POWER, K::AutoCheckBox, "GUI控制功率", 0, 511, kModeRow[1], 98, 11},
    {IDC_GUI_PULSE_WIDTH, K::AutoCheckBox, "GUI控制脉宽", 0, 511, kModeRow[2], 98, 11},
    {IDC_GUI_PRR, K::AutoCheckBox, "GUI控制频率", 0, 511, kModeRow[3], 98, 11},
    {IDC_GUI_EMISSION, K::AutoCheckBox, "GUI控制开光", 0, 511, kModeRow[4], 98, 11},

    // Power-monitor formula y = slope x + intercept.
    {IDC_FRAME_FORMULA, K::GroupBox, "Power_monitor_formula", 0, 507, 195, 106, 29},
    {IDC_FORMULA_Y, K::LText, "y", 0, 513, 207, 7, 12},
    {IDC_FORMULA_EQUALS, K::LText, "=", 0, 521, 207, 7, 12},
    {IDC_SLOPE, K::EditText, "", 0, 529, 207, 26, 12},
    {IDC_FORMULA_X, K::LText, "x", 0, 557, 207, 7, 12},
    {IDC_FORMULA_PLUS, K::LText, "+", 0, 565, 207, 7, 12},
    {IDC_INTERCEPT, K::EditText, "", 0, 573, 207, 26, 12},

    // Laser status; the alarms' columns (alarmColumns) come next.
    {IDC_FRAME_STATUS, K::GroupBox, "激光器工作状态", 0, 5, 232, 604, 86},
};

// Controls of the status frame after the alarm columns, then the hidden buttons. The DB25-D0 label
// is right-aligned at 12 + 7 * 22 + 14 - 40 = 140, so that, 40 wide, it ends at 180 together with
// the D0 lamp; the D3 label stands over the D3 lamp at 100.
constexpr fw::ControlTemplate kBelowAlarms[] = {
    // DB25 lamps D7 to D0 in one row, then PA and MO one under the other.
    {IDC_STATIC, K::LText, "DB25-D7", 0, 12, 280, 40, 9},
    {IDC_STATIC, K::LText, "D3", 0, 12 + 4 * kDb25Pitch, 280, 14, 9},
    {IDC_STATIC, K::RText, "DB25-D0", 0, 12 + 7 * kDb25Pitch + 14 - 40, 280, 40, 9},
    {IDC_DB25_D7, K::Icon, "", IDI_GRAY, 12 + 0 * kDb25Pitch, 291, 14, 14, kDisabled},
    {IDC_DB25_D6, K::Icon, "", IDI_GRAY, 12 + 1 * kDb25Pitch, 291, 14, 14, kDisabled},
    {IDC_DB25_D5, K::Icon, "", IDI_GRAY, 12 + 2 * kDb25Pitch, 291, 14, 14, kDisabled},
    {IDC_DB25_D4, K::Icon, "", IDI_GRAY, 12 + 3 * kDb25Pitch, 291, 14, 14, kDisabled},
    {IDC_DB25_D3, K::Icon, "", IDI_GRAY, 12 + 4 * kDb25Pitch, 291, 14, 14, kDisabled},
    {IDC_DB25_D2, K::Icon, "", IDI_GRAY, 12 + 5 * kDb25Pitch, 291, 14, 14, kDisabled},
    {IDC_DB25_D1, K::Icon, "", IDI_GRAY, 12 + 6 * kDb25Pitch, 291, 14, 14, kDisabled},
    {IDC_DB25_D0, K::Icon, "", IDI_GRAY, 12 + 7 * kDb25Pitch, 291, 14, 14, kDisabled},
    {IDC_STATIC, K::RText, "DB25-PA", 0, 256, 282, 40, 10},
    {IDC_DB25_PA, K::Icon, "", IDI_GRAY, 300, 280, 14, 14, kDisabled},
    {IDC_STATIC, K::RText, "DB25-MO", 0, 256, 299, 40, 10},
    {IDC_DB25_MO, K::Icon, "", IDI_GRAY, 300, 297, 14, 14, kDisabled},

    // Firmware version.
    {IDC_FRAME_FIRMWARE, K::GroupBox, "软件版本", 0, 341, 277, 99, 37},
    {IDC_FIRMWARE, K::LText, "**********", 0, 347, 291, 87, 12},

    // Live values, one column at the right edge.
    {IDC_LIVE_POWER_LABEL, K::RText, "激光功率:", 0, kLiveLeft, kLiveRow[0], 58, 12},
    {IDC_LIVE_POWER, K::LText, "", 0, 561, kLiveRow[0], 26, 12},
    {IDC_STATIC, K::LText, "%", 0, 589, kLiveRow[0], 14, 12},
    {IDC_LIVE_BOARD_TEMP_LABEL, K::RText, "电路温度:", 0, kLiveLeft, kLiveRow[1], 58, 12},
    {IDC_LIVE_BOARD_TEMP, K::LText, "", 0, 561, kLiveRow[1], 26, 12},
    {IDC_STATIC, K::LText, "℃", 0, 589, kLiveRow[1], 14, 12},
    {IDC_LIVE_PUMP_TEMP_LABEL, K::LText, "光路温度:", 0, kLiveLeft, kLiveRow[2], 58, 12},
    {IDC_LIVE_PUMP_TEMP, K::LText, "", 0, 561, kLiveRow[2], 26, 12},
    {IDC_STATIC, K::LText, "℃", 0, 589, kLiveRow[2], 14, 12},
    {IDC_LIVE_PULSE_WIDTH_LABEL, K::RText, "脉宽:", 0, kLiveLeft, kLiveRow[3], 58, 12},
    {IDC_LIVE_PULSE_WIDTH, K::LText, "", 0, 561, kLiveRow[3], 26, 12},
    {IDC_STATIC, K::LText, "ns", 0, 589, kLiveRow[3], 14, 12},
    {IDC_LIVE_PRR_LABEL, K::RText, "频率:", 0, kLiveLeft, kLiveRow[4], 58, 12},
    {IDC_LIVE_PRR, K::LText, "", 0, 561, kLiveRow[4], 26, 12},
    {IDC_STATIC, K::LText, "khz", 0, 589, kLiveRow[4], 14, 12},

    // Hidden buttons.
    {IDOK, K::DefPushButton, "退出程序", 0, 560, 312, 50, 14, kHidden | kDisabled},
    {IDC_SAVE_MODE, K::PushButton, "保存到激光器", 0, 505, 312, 50, 14, kHidden},
};

// One column per alarm (res/AlarmControls.h): the lamps in a row, each caption under its lamp and
// each counter under its caption; in tab order all lamps, then the captions, then the counters.
consteval std::array<fw::ControlTemplate, 3 * kAlarmControls.size()> alarmColumns()
{
    // Six alarms at present; res/AlarmControls.h checks this count against the captions.
    constexpr std::size_t n = kAlarmControls.size();
    // Gaps between the columns; with a single alarm there is none, and the pitch falls back to the
    // widest instead of dividing by zero.
    constexpr int gaps = static_cast<int>(n) - 1;
    // Six alarms give (500 - 12 - 70) / 5 = 83 by integer division, above the limit, so the pitch
    // is 72 and the columns stand at x 12, 84, 156, 228, 300 and 372; eight alarms would give 418
    // / 7 = 59.
    constexpr int pitch = gaps > 0
                              ? std::min(kAlarmPitchMost, (kLiveLeft - kAlarmLeft - kAlarmCaptionW) / gaps)
                              : kAlarmPitchMost;
    // Leaves at least 2 units between a caption and the next column: 70 at pitch 72, 57 at pitch
    // 59.
    constexpr int captionW = std::min(kAlarmCaptionW, pitch - 2);
    // A lamp is 14 wide, so 16 is the least pitch; the check holds up to 27 alarms (418 / 26 = 16)
    // and stops the build at 28 (418 / 27 = 15).
    static_assert(pitch >= 16, "every alarm's lamp and caption fit beside the others");
    // Value-initialised first; the loop then writes every element.
    std::array<fw::ControlTemplate, 3 * n> columns{};
    // Column i puts its lamp at index i, its caption at n + i and its counter at 2n + i, which
    // yields the tab order of all lamps, then all captions, then all counters.
    for (std::size_t i = 0; i < n; ++i) {
        const AlarmRow& alarm = kAlarmControls[i];
        const int x = kAlarmLeft + static_cast<int>(i) * pitch;
        // Each lamp starts grey, at y 242, 10 units below the status frame's top at 232.
        columns[i] = {alarm.lampId, K::Icon, "", IDI_GRAY, x, 242, 14, 14};
        // The caption is 9 high and so ends at 266, one unit above the counter row at 267.
        columns[n + i] = {alarm.labelId, K::LText, alarm.startCaption, 0, x, 257, captionW, 9};
        columns[2 * n + i] = {alarm.countId, K::LText, "Times", 0, x, 267, 40, 9};
    }
    return columns;
}

// Concatenates std::array parts in argument order into one array whose size is the sum of theirs;
// with no parts the fold (N + ...) is ill-formed, so at least one part is required.
template <std::size_t... N>
consteval std::array<fw::ControlTemplate, (N + ...)>
joined(const std::array<fw::ControlTemplate, N>&... parts)
{
    std::array<fw::ControlTemplate, (N + ...)> all{};
    // Each copy returns the position after its last element, which becomes the start of the next
    // part; the comma fold runs the copies left to right.
    auto at = all.begin();
    ((at = std::ranges::copy(parts, at).out), ...);
    return all;
}

// std::to_array turns the C arrays into std::arrays so that joined can deduce their sizes; the
// order of the arguments is the panel's tab order, upper areas, alarm columns, lower areas.
constexpr auto kControls = joined(std::to_array(kAboveAlarms), alarmColumns(), std::to_array(kBelowAlarms));

// Items of the port combo box, which carries fw::kSorted.
constexpr const char* kPorts[] = {"COM1", "COM2", "COM3", "COM4"};
// Pairs each combo box's id with its items; IDC_PORT is the only combo box of the panel.
constexpr fw::ComboItems kComboItems[] = {{IDC_PORT, kPorts}};

// Template 102: its caption, 620 x 327 dialog units in a 9-point font, the window styles, the
// joined controls, the combo items and loadPicture, which gives the picture for each id that the
// Icon rows name in their fourth field.
constexpr fw::DialogTemplate kPanel{IDD_TRELMO_DIALOG,
                                    "QVR LASER",
                                    620,
                                    327,
                                    "宋体",
                                    9,
                                    fw::kSystemMenu | fw::kMinimizeBox | fw::kMaximizeBox,
                                    kControls,
                                    kComboItems,
                                    &loadPicture};

} // namespace

// Returns the one template object, which has static storage, so callers may keep the reference for
// the whole run.
const fw::DialogTemplate& panelTemplate()
{
    return kPanel;
}

} // namespace res
