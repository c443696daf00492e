// A text of the program's string table, in the language the panel shows, as a QString, and
// the names of the alarms in the order of the alarm lamps.
#pragma once

#include "protocol/StatusSample.h"
#include "res/StringTable.h"

#include <QString>

namespace trend {

using res::kAlarmNames;
static_assert(std::size(kAlarmNames) == protocol::kAlarmCount, "one name per alarm of the protocol");

inline QString localText(res::Str id, bool english)
{
    return QString::fromUtf8(res::text(id, english));
}

} // namespace trend
