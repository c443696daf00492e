// One row per alarm: its lamp, its caption and its counter on the panel, and its name in the
// string table. The panel's arrays of alarms are sized by protocol::kAlarmCount, and this table
// must have exactly that many rows, or the build stops.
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
    res::Str name;
};

inline constexpr std::array kAlarmRows = {
    AlarmRow{IDC_ALARM_LAMP_0, IDC_ALARM_LABEL_0, IDC_ALARM_COUNT_0, res::Str::AlarmPumpTemp},
    AlarmRow{IDC_ALARM_LAMP_1, IDC_ALARM_LABEL_1, IDC_ALARM_COUNT_1, res::Str::AlarmBoardTemp},
    AlarmRow{IDC_ALARM_LAMP_2, IDC_ALARM_LABEL_2, IDC_ALARM_COUNT_2, res::Str::AlarmPreLow},
    AlarmRow{IDC_ALARM_LAMP_3, IDC_ALARM_LABEL_3, IDC_ALARM_COUNT_3, res::Str::AlarmSeedTec},
    AlarmRow{IDC_ALARM_LAMP_4, IDC_ALARM_LABEL_4, IDC_ALARM_COUNT_4, res::Str::AlarmNoPulse},
    AlarmRow{IDC_ALARM_LAMP_5, IDC_ALARM_LABEL_5, IDC_ALARM_COUNT_5, res::Str::AlarmVoltage},
};
static_assert(kAlarmRows.size() == protocol::kAlarmCount, "one row per alarm of the protocol");
