// A status sample and a read-out as JSON objects with the documented keys. trelmo-cli's --json
// output and the fleet's MQTT messages are both written here, so the two never differ.
//
//     {"time":"2026-12-13T21:04:05.123+01:00","power":45,"pulse_width":200,"prr":50,
//      "board_temp":31,"pump_temp":27,"db25":5,"mo":false,"pa":false,"alarms":[false,...]}
#pragma once

#include "protocol/StatusSample.h"

#include <string>
#include <string_view>

namespace protocol {

// The alarm's English name, in the order of the laser's reply and of the panel's lamps (0-based).
[[nodiscard]] std::string_view alarmName(int index);

// `withTime` adds "time" first: local time, ISO 8601 with milliseconds and the offset.
[[nodiscard]] std::string statusJson(const StatusSample& sample, bool withTime);
[[nodiscard]] std::string infoJson(const LaserInfo& info);

} // namespace protocol
