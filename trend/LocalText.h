// A text of the program's string table, in the language the panel shows, as a QString, and
// the names of the alarms in the order of the alarm lamps.
#pragma once

#include "protocol/StatusSample.h"
#include "res/StringTable.h"

#include <QString>

namespace trend {

inline constexpr res::Str kAlarmNames[protocol::kAlarmCount] = {
    res::Str::AlarmPumpTemp, res::Str::AlarmBoardTemp, res::Str::AlarmPreLow,
    res::Str::AlarmSeedTec,  res::Str::AlarmNoPulse,   res::Str::AlarmVoltage};

inline QString localText(res::Str id, bool english)
{
    return QString::fromUtf8(res::text(id, english));
}

} // namespace trend
