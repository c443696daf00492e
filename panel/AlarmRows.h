// One row per alarm: its lamp, its caption and its counter on the panel; its name is the string
// table's (res::kAlarmNames). The panel's arrays of alarms are sized by protocol::kAlarmCount,
// and this table and the names must have exactly that many rows, or the build stops.
#pragma once

#include "protocol/StatusDecoders.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <array>

struct AlarmRow
{
    int lampId;
    int labelId;
    int countId;
};

inline constexpr std::array kAlarmRows = {
    AlarmRow{IDC_ALARM_LAMP_0, IDC_ALARM_LABEL_0, IDC_ALARM_COUNT_0},
    AlarmRow{IDC_ALARM_LAMP_1, IDC_ALARM_LABEL_1, IDC_ALARM_COUNT_1},
    AlarmRow{IDC_ALARM_LAMP_2, IDC_ALARM_LABEL_2, IDC_ALARM_COUNT_2},
    AlarmRow{IDC_ALARM_LAMP_3, IDC_ALARM_LABEL_3, IDC_ALARM_COUNT_3},
    AlarmRow{IDC_ALARM_LAMP_4, IDC_ALARM_LABEL_4, IDC_ALARM_COUNT_4},
    AlarmRow{IDC_ALARM_LAMP_5, IDC_ALARM_LABEL_5, IDC_ALARM_COUNT_5},
};
static_assert(kAlarmRows.size() == protocol::kAlarmCount, "one row per alarm of the protocol");
static_assert(std::size(res::kAlarmNames) == protocol::kAlarmCount, "one name per alarm of the protocol");
