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

    {Str::CommandWaiting, "...", "..."},
    {Str::SaveModePrompt, "激光控制模式保持到激光器:", "Save control mode to lase:"},
    {Str::EmissionOnPrompt, "GUI开光", "GUI开光"},
    {Str::EmissionOffPrompt, "GUI关光", "GUI关光"},
    {Str::RefusedDuringEmission, "请不要在开光时进行参数设置",
     "Do not change any parameters during emission"},
    {Str::ControlModeFailing, "设置控制模式失败", "Set control mode failing"},
    {Str::LaserSwitchFailing, "设置GUI开关光失败", "Set GUI laser on or off failing"},
    {Str::SetPowerLabel, "设置GUI功率为:", "Setting GUI power:"},
    {Str::SetPrrLabel, "设置GUI频率为:", "Setting GUI PRR:"},
    {Str::SetPulseWidthLabel, "设置GUI脉宽为:", "Setting GUI pulse width:"},
    {Str::SetDefSimmerLabel, "设置默认SIMMER为:", "Setting default simmer:"},
    {Str::SetDefPulseLabel, "设置默认脉宽为:", "Setting default pulse width:"},
    {Str::SetDefPrrLabel, "设置默认频率为:", "Setting default PRR:"},
    {Str::SetSlopeLabel, "设置功率监控斜率:", "Setting power monitor slop:"},
    {Str::SetInterceptLabel, "设置功率监控截距:", "Setting power monitor intercept:"},
    {Str::SetFanLLabel, "设置风扇启动值:", "Setting fanL:"},
    {Str::SetFanHLabel, "设置风扇满转值:", "Setting fanH:"},
    {Str::SetSnLabel, "设置激光器的SN为：", "Set laser SN："},
    {Str::ExtPrrOnPrompt, "选择外部频率", "Select EXT.PRR"},
    {Str::ExtPrrOffPrompt, "选择内部频率", "Select INT.PRR"},
    {Str::Pin9OnPrompt, "使用PIN9", "PIN9 Enable"},
    {Str::Pin9OffPrompt, "取消PIN9", "PIN9 Disable"},
    {Str::Pin23OnPrompt, "使用PIN23", "PIN23 Enable"},
    {Str::Pin23OffPrompt, "取消PIN23", "PIN23 Disable"},
    {Str::GuideOnPrompt, "开红光", "Guide ON"},
    {Str::GuideOffPrompt, "红光关", "Guide OFF"},
    {Str::GuideOnCaption, "Guide ON", "Guide ON"},
    {Str::GuideOffCaption, "Guide OFF", "Guide OFF"},
    {Str::ClearAlarmsPrompt, "清空报警次数", "清空报警次数"},
    {Str::PrrFailing, "设置频率失败", "Set PRR failing"},
    {Str::PulseWidthFailing, "设置脉宽失败", "Set pulse width failing"},
    {Str::ExtPrrFailing, "设置内外频率失败", "Set EXT.or INT.PRR failing"},
    {Str::DefPrrFailing, "设置默认频率失败", "Set default PRR failing"},
    {Str::DefPulseFailing, "设置默认脉宽失败", "Set default pulse width failing"},
    {Str::DefSimmerFailing, "设置SIMMER失败", "Set simmer failing"},
    {Str::SlopeFailing, "设置功率监控斜率失败", "Set power monitor slop failing"},
    {Str::InterceptFailing, "设置功率监控截距", "Set power monitor intercept failing"},
    {Str::FanLFailing, "设置风扇启动值", "Set fan L"},
    {Str::FanHFailing, "设置风扇满转值", "Set fan H"},
    {Str::Pin9Failing, "设置PIN9失败", "Set pin9 failing"},
    {Str::Pin23Failing, "设置PIN23失败", "Set pin23 failing"},
    {Str::TextNotSent, "未发送：文本中不能有 $ 或 *", "Not sent: the text may not contain $ or *"},
    {Str::SysParamUpdatePrompt, "更新系统参数", "更新系统参数"},
    {Str::SysParamWriteDone, "系统参数设置成功", "系统参数设置成功"},
    {Str::SysParamWriteFailed, "设置失败！请重试。", "设置失败！请重试。"},

    {Str::Disconnect, "断开连接", "Disconnect"},
    {Str::GuiClosed, "GUI关闭", "GUI closed"},
    {Str::GuiInitialized, "GUI初始化完成", "GUI initialized"},
    {Str::ConnectFailed, "Can't establish connection .Check com port and derive",
     "Can't establish connection .Check com port and derive"},
    {Str::ConnectionLost, "与激光器的连接已断开，请检查串口线和设备。",
     "The connection to the laser was lost. Check the cable and the port."},
    {Str::RefusalBox, "E", "E"},
    {Str::AlarmsCleared, "报警已清零", "报警已清零"},
    {Str::GuideOn, "Guide ON", "Guide ON"},
    {Str::GuideOff, "Guide OFF", "Guide OFF"},

    {Str::RecordStatusItem, "记录状态…", "Record status…"},
    {Str::StopRecordingItem, "停止记录", "Stop recording"},
    {Str::TrendItem, "趋势图", "Trend"},
    {Str::PublishItem, "发布到…", "Publish to…"},
    {Str::PublishItemState, "发布到… (%1)", "Publish to… (%1)"},
    {Str::PublishWaiting, "等待激光器读出后发布到 %1", "waiting for the laser's read-out to publish to %1"},
    {Str::PublishConnecting, "正在连接 %1", "connecting to %1"},
    {Str::PublishConnected, "已连接 %1", "connected to %1"},
    {Str::PublishRetrying, "正在重试 %1：%2", "retrying %1: %2"},
    {Str::PublishStopped, "已停止发布到 %1", "stopped publishing to %1"},
    {Str::PublishDropped, "，已丢弃 %1 条", ", %1 dropped"},
    {Str::PublishChooseTitle, "发布到 MQTT 代理", "Publish to an MQTT broker"},
    {Str::PublishChooseLabel, "代理地址（mqtt://主机[:端口] 或 mqtts://主机[:端口]）。留空则停止发布。",
     "Broker (mqtt://host[:port] or mqtts://host[:port]). Leave it empty to stop publishing."},
    {Str::PublishCannotStart, "无法发布到 %1：%2", "Cannot publish to %1: %2"},
    {Str::RecordChooseTitle, "记录状态到文件", "Record status to a file"},
    {Str::RecordFileFilter, "CSV 文件 (*.csv)", "CSV files (*.csv)"},
    {Str::RecordCannotOpen, "无法写入记录文件 %1：%2", "Cannot write the recording file %1: %2"},
    {Str::RecordOtherHeader, "文件 %1 不是状态记录（第一行不同），未做改动，也未开始记录。",
     "%1 is not a status recording (its first line differs). It was left unchanged and recording did not "
     "start."},
    {Str::RecordWriteFailed, "写入记录文件 %1 失败：%2。记录已停止。",
     "Writing the recording file %1 failed: %2. Recording has stopped."},
    {Str::RecordNotRegular, "%1 不是普通文件（而是管道或设备），只能记录到普通文件。未开始记录。",
     "%1 is not a regular file but a pipe or a device; recording writes to regular files only. Recording did "
     "not start."},
    {Str::ReasonNoSpace, "磁盘空间不足", "No space left on device"},
    {Str::ReasonReadOnly, "文件系统只读", "Read-only file system"},
    {Str::ReasonIsDirectory, "这是一个文件夹", "Is a directory"},
    {Str::ReasonNoPermission, "没有权限", "Permission denied"},
    {Str::ReasonNoFolder, "文件夹不存在", "No such file or directory"},
    {Str::TrendTitle, "Trelmo 趋势", "Trelmo trend"},
    {Str::TrendCannotOpen, "无法打开趋势窗口：%1", "The trend window cannot be opened: %1"},
    {Str::TrendSpanLabel, "时间范围：", "Time span:"},
    {Str::TrendSpan1, "最近 1 分钟", "Last minute"},
    {Str::TrendSpan10, "最近 10 分钟", "Last 10 minutes"},
    {Str::TrendSpan60, "最近 60 分钟", "Last 60 minutes"},
    {Str::TrendPower, "功率 (%)", "Power (%)"},
    {Str::TrendPulseWidth, "脉宽 (ns)", "Pulse width (ns)"},
    {Str::TrendPrr, "频率 (kHz)", "PRR (kHz)"},
    {Str::TrendBoardTemp, "电路温度 (℃)", "Board temperature (℃)"},
    {Str::TrendPumpTemp, "光路温度 (℃)", "Pump temperature (℃)"},
    {Str::TrendTemperature, "温度 (℃)", "Temperature (℃)"},
    {Str::TrendAlarmRaisedMarks, "报警出现", "Alarm raised"},
    {Str::TrendAlarmClearedMarks, "报警消除", "Alarm cleared"},
    {Str::TrendAlarmChanges, "报警变化", "Alarm changes"},
    {Str::TrendTime, "时间", "Time"},
    {Str::TrendAlarm, "报警", "Alarm"},
    {Str::TrendChange, "变化", "Change"},
    {Str::AlarmRaised, "出现", "raised"},
    {Str::AlarmCleared, "消除", "cleared"},
    {Str::TrendTimeOfDay, "时间（%1）", "Time (%1)"},
    {Str::TrendMarkTip, "%1 %2，%3", "%1 %2 at %3"},
    {Str::TrendUpperChart, "功率和温度", "Power and temperatures"},
    {Str::TrendLowerChart, "脉宽和频率", "Pulse width and PRR"},
    {Str::TrendLatest, "最新值：%1", "Latest: %1"},
    {Str::TrendNoReadings, "尚无读数", "No readings yet"},
    {Str::TrendListSeparator, "，", ", "},

    {Str::FleetItem, "机群", "Fleet"},
    {Str::FleetTitle, "Trelmo 机群", "Trelmo fleet"},
    {Str::FleetOnline, "在线", "Online"},
    {Str::FleetSerial, "序列号", "Serial number"},
    {Str::FleetAge, "状态时间", "Last status"},
    {Str::FleetAgeSeconds, "%1 秒前", "%1 s ago"},
    {Str::FleetAgeMinutes, "%1 分钟前", "%1 min ago"},
    {Str::FleetNoStatus, "无", "none"},
    {Str::FleetA11yOnline, "%1，在线", "%1, online"},
    {Str::FleetA11yOffline, "%1，离线", "%1, offline"},
    {Str::FleetA11ySilent, "%1，无消息", "%1, silent"},
    {Str::FleetA11yPower, "%1，功率 %2 %", "%1, power %2 %"},
    {Str::FleetA11yPulseWidth, "%1，脉宽 %2 ns", "%1, pulse width %2 ns"},
    {Str::FleetA11yPrr, "%1，频率 %2 kHz", "%1, PRR %2 kHz"},
    {Str::FleetA11yBoardTemp, "%1，电路温度 %2 ℃", "%1, board temperature %2 °C"},
    {Str::FleetA11yPumpTemp, "%1，光路温度 %2 ℃", "%1, pump temperature %2 °C"},
    {Str::FleetA11yAlarm, "%1，%2 报警", "%1, %2 alarm"},
    {Str::FleetA11yAlarmClear, "%1，%2 正常", "%1, %2 clear"},
    {Str::FleetA11yAge, "%1，状态 %2", "%1, last status %2"},
    {Str::FleetConnecting, "正在连接 %1…", "Connecting to %1…"},
    {Str::FleetConnected, "已连接 %1，%2 台激光器", "Connected to %1, %2 lasers"},
    {Str::FleetRetrying, "正在重新连接 %1：%2", "Retrying %1: %2"},
    {Str::FleetDropped, "，丢弃 %1 条消息", ", %1 messages dropped"},
    {Str::FleetTableName, "激光器", "Lasers"},

    {Str::PortNoAccessMark, "（无权限）", " (no access)"},

    {Str::BoxOk, "确定", "OK"},
    {Str::BoxRetry, "重试", "Retry"},
    {Str::BoxCancel, "取消", "Cancel"},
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
