// The status recording's CSV: one header line and one row per StatusSample. A recording and
// `trelmo-cli watch --csv` write exactly these columns, so their files can be joined.
//
//     time,power,pulse_width,prr,board_temp,pump_temp,db25,mo,pa,alarm1,...,alarm6
//     2026-12-13T21:04:05.123+01:00,45,200,50,31,27,5,0,0,0,0,0,0,0,0
//
// `time` is local time in ISO 8601 with milliseconds and the offset from UTC; readings are
// plain decimal numbers (empty when the laser sent none); db25 is 0 to 255; flags are 0 or 1.
#pragma once

#include "protocol/StatusSample.h"

#include <string>
#include <string_view>

namespace protocol {

inline constexpr std::string_view kStatusCsvHeader =
    "time,power,pulse_width,prr,board_temp,pump_temp,db25,mo,pa,alarm1,alarm2,alarm3,alarm4,alarm5,alarm6";

// "2026-12-13T21:04:05.123+01:00": the machine's local time and its offset at that instant.
[[nodiscard]] std::string formatLocalTime(SampleClock::time_point time);

// One row for the sample, without the line end.
[[nodiscard]] std::string formatStatusCsvRow(const StatusSample& sample);

// True when `line` is the header (a trailing carriage return, as written on Windows, allowed).
[[nodiscard]] bool isStatusCsvHeader(std::string_view line);

} // namespace protocol
