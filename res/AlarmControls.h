// The panel's controls of each alarm, one row per alarm in the order of the laser's replies 18
// and 19: its lamp, its caption and its counter, and the caption the window starts with (the
// alarm's TRELMO_ALARM row, res::kAlarmLampCaptions; the language switch then shows the alarm's
// name, res::kAlarmNames). The panel's template lays the rows out as columns, one per alarm
// (res/PanelTemplate.cpp); the panel binds them (panel/AlarmRows.h), and the build stops there
// unless there is one row per alarm.
#pragma once

#include "res/StringTable.h"
#include "res/resource.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace res {

struct AlarmRow
{
    int lampId;
    int labelId;
    int countId;
    const char* startCaption; // UTF-8
};

namespace alarm_controls_detail {

struct AlarmIds
{
    int lampId;
    int labelId;
    int countId;
};

inline constexpr AlarmIds kIds[] = {
    {IDC_ALARM_LAMP_0, IDC_ALARM_LABEL_0, IDC_ALARM_COUNT_0},
    {IDC_ALARM_LAMP_1, IDC_ALARM_LABEL_1, IDC_ALARM_COUNT_1},
    {IDC_ALARM_LAMP_2, IDC_ALARM_LABEL_2, IDC_ALARM_COUNT_2},
    {IDC_ALARM_LAMP_3, IDC_ALARM_LABEL_3, IDC_ALARM_COUNT_3},
    {IDC_ALARM_LAMP_4, IDC_ALARM_LABEL_4, IDC_ALARM_COUNT_4},
    {IDC_ALARM_LAMP_5, IDC_ALARM_LABEL_5, IDC_ALARM_COUNT_5},
};
static_assert(std::size(kIds) == std::size(kAlarmLampCaptions), "the controls of every alarm of the texts");

consteval std::array<AlarmRow, std::size(kIds)> rows()
{
    std::array<AlarmRow, std::size(kIds)> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = {kIds[i].lampId, kIds[i].labelId, kIds[i].countId, kAlarmLampCaptions[i]};
    return all;
}

} // namespace alarm_controls_detail

inline constexpr std::array<AlarmRow, std::size(alarm_controls_detail::kIds)> kAlarmControls =
    alarm_controls_detail::rows();

} // namespace res
