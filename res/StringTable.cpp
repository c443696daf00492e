#include "res/StringTable.h"
#include "res/resource.h"

#include <cstddef>

namespace res {

namespace {

constexpr StringRow kRows[] = {
    {Str::PowerLabel, "功率", "Power"},
    {Str::LaserControlFrame, "激光控制", "Laser_Control"},
    {Str::Connect, "连接", "Connect"},
    {Str::PulseWidthLabel, "脉宽", "Pulse"},
    {Str::PrrLabel, "频率", "PRR"},
    {Str::DefaultsFrame, "默认设置", "Default_SET"},
    {Str::DefSimmerLabel, "默认SIMMER", "Def_simmer"},
    {Str::DefPulseLabel, "默认脉宽", "Def_pulse"},
    {Str::RangeHeading, "范围", "Range"},
    {Str::DefPrrLabel, "默认频率", "Def_PRR"},
    {Str::ExtPrr, "外部频率", "EXT.PRR"},
    {Str::SystemFrame, "激光器系统参数", "Laser_SYS"},
    {Str::SnLabel, "SN:", "SN:"},
    {Str::AccessCodeLabel, "密码:", "PW:"},
    {Str::PreSimmerLabel, "一级SIMMER", "PRE_simmer"},
    {Str::PreMarkLabel, "一级打标值", "PRE_mark"},
    {Str::BoardTempHLabel, "电路温度上限", "Board_tempH"},
    {Str::PowMarkLabel, "二级打标值", "POW_mark"},
    {Str::PowSimHLabel, "二级simH", "POW_simH"},
    {Str::PumpTempHLabel, "光路温度上限", "PUMP_tempH"},
    {Str::CutoffFrame, "截止频率", "PRF0"},
    {Str::StatusFrame, "激光器工作状态", "Laser_STA"},
    {Str::LivePowerLabel, "激光器功率", "LASER_POWER"},
    {Str::LiveBoardTempLabel, "电流温度", "BOARD_TEMP"},
    {Str::LivePumpTempLabel, "光路温度", "PUMP_TEMP"},
    {Str::AlarmPumpTemp, "光路温度报警", "PUMP_tempE"},
    {Str::AlarmBoardTemp, "电流温度报警", "BOARD_tempE"},
    {Str::AlarmPreLow, "一级电流低报警", "PRE_lowE"},
    {Str::AlarmSeedTec, "种子源TEC报警", "SEED_tecE"},
    {Str::AlarmNoPulse, "漏脉冲报警", "NO_pulseE"},
    {Str::UpdateParams, "更新参数", "SYS_UPDATE"},
    {Str::SelectAll, "全选", "SEL_ALL"},
    {Str::GuiPower, "GUI控制功率", "GUI_Control_Power"},
    {Str::GuiPulseWidth, "GUI控制脉宽", "GUI_Control_PulseWidth"},
    {Str::GuiPrr, "GUI控制频率", "GUI_Control_PRR"},
    {Str::GuiEmission, "GUI控制开光", "GUI_Control_PA"},
    {Str::SaveMode, "保存到激光器", "Save_to_Laser"},
    {Str::LivePulseWidthLabel, "脉宽", "PulseWidth"},
    {Str::LivePrrLabel, "频率", "PRR"},
    {Str::FirmwareFrame, "软件版本", "Firmware"},
    {Str::ClearAlarms, "清空报警次数", "ClearAlarmTimes"},
    {Str::LaserSwitch, "激光器开关", "LASER ON"},
    {Str::ControlModeFrame, "控制模式", "Control_Mode"},
    {Str::FeedbackFrame, "反馈提示", "Feedback Prompt"},
    {Str::OperateFrame, "操作提示", "Operate Prompt"},
    {Str::AlarmVoltage, "电压错误", "PS_ERROE"},

    {Str::PromptNotUnsigned, "请输入一个无符号整数。", "Please enter an unsigned whole number."},
    {Str::PromptOutOfRange, "请输入 %1 到 %2 之间的整数。", "Please enter a whole number from %1 to %2."},

    {Str::SysMenuMinimize, "最小化(&N)", "Mi&nimize"},
    {Str::SysMenuClose, "关闭(&C)", "&Close"},

    {Str::A11yPort, "端口", "Port"},
    {Str::A11yLinkLamp, "通讯指示灯", "Link lamp"},
    {Str::A11yLanguageButton, "切换到 English", "Switch to 中文"},
    {Str::A11yLaserOnLamp, "开光指示灯", "Emission on lamp"},
    {Str::A11yLaserOffLamp, "关光指示灯", "Emission off lamp"},
    {Str::A11ySimmerMax, "上限", "maximum"},
    {Str::A11ySlope, "斜率", "slope"},
    {Str::A11yIntercept, "截距", "intercept"},
    {Str::A11yLamp, "指示灯", "lamp"},
    {Str::A11yCount, "次数", "count"},
    {Str::A11yReading, "读数", "reading"},
    {Str::A11yLampOn, "亮", "on"},
    {Str::A11yLampOff, "灭", "off"},
    {Str::A11yLampAlarm, "报警", "alarm"},
};

constexpr bool rowsFollowIds()
{
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (static_cast<std::size_t>(kRows[i].id) != i)
            return false;
    }
    return std::size(kRows) == static_cast<std::size_t>(Str::Count);
}
static_assert(rowsFollowIds(), "one row per Str id, in the order of the enumeration");

} // namespace

const char* text(Str id, bool english)
{
    const auto index = static_cast<std::size_t>(id);
    if (index >= std::size(kRows))
        return "";
    return english ? kRows[index].en : kRows[index].zh;
}

std::span<const StringRow> stringRows()
{
    return kRows;
}

const char* loadString(int resourceId)
{
    switch (resourceId) {
    case IDS_ABOUTBOX:
        return "关于 QVR_LASER (&A)...";
    default:
        return nullptr;
    }
}

} // namespace res
