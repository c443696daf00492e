// One row per alarm: its lamp, its caption and its counter on the panel (res/AlarmControls.h,
// where the template reads the same rows); its name is the string table's (res::kAlarmNames).
// The panel's arrays of alarms are sized by protocol::kAlarmCount, and the rows and the names must
// have exactly that many entries, or the build stops.
#pragma once

#include "protocol/StatusDecoders.h"
#include "res/AlarmControls.h"
#include "res/StringTable.h"

#include <iterator>

namespace panel {

using AlarmRow = res::AlarmRow;

inline constexpr const auto& kAlarmRows = res::kAlarmControls;

static_assert(kAlarmRows.size() == protocol::kAlarmCount, "one row per alarm of the protocol");
static_assert(std::size(res::kAlarmNames) == protocol::kAlarmCount, "one name per alarm of the protocol");

} // namespace panel
