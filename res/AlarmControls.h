// The panel's controls of each alarm, one row per alarm in the order of the laser's replies 18
// and 19: its lamp, its caption and its counter, and the caption the window starts with (the
// language switch then shows the alarm's name, res::kAlarmNames). The panel's template lays the
// rows out as columns, one per alarm (res/PanelTemplate.cpp); the panel binds them
// (panel/AlarmRows.h), and the build stops there unless there is one row per alarm.
#pragma once

#include "res/resource.h"

#include <array>

namespace res {

struct AlarmRow
{
    int lampId;
    int labelId;
    int countId;
    const char* startCaption; // UTF-8
};

inline constexpr std::array kAlarmControls = {
    AlarmRow{IDC_ALARM_LAMP_0, IDC_ALARM_LABEL_0, IDC_ALARM_COUNT_0, "光路温度报警"},
    AlarmRow{IDC_ALARM_LAMP_1, IDC_ALARM_LABEL_1, IDC_ALARM_COUNT_1, "电路温度报警"},
    AlarmRow{IDC_ALARM_LAMP_2, IDC_ALARM_LABEL_2, IDC_ALARM_COUNT_2, "一级电流低报警"},
    AlarmRow{IDC_ALARM_LAMP_3, IDC_ALARM_LABEL_3, IDC_ALARM_COUNT_3, "种子源TEC报警"},
    AlarmRow{IDC_ALARM_LAMP_4, IDC_ALARM_LABEL_4, IDC_ALARM_COUNT_4, "无种子源脉冲报警"},
    AlarmRow{IDC_ALARM_LAMP_5, IDC_ALARM_LABEL_5, IDC_ALARM_COUNT_5, "电压错误"},
};

} // namespace res
