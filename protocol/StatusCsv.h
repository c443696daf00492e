// The status recording's CSV: one header line and one row per StatusSample. A recording and
// `trelmo-cli watch --csv` write exactly these columns, so their files can be joined.
//
//     time,power,pulse_width,prr,board_temp,pump_temp,db25,mo,pa,alarm1,...,alarm6
//     2026-12-13T21:04:05.123+01:00,45,200,50,31,27,5,0,0,0,0,0,0,0,0
//
// `time` is local time in ISO 8601 with milliseconds and the offset from UTC; readings are
// plain decimal numbers (empty when the laser sent none); db25 is 0 to 255; flags are 0 or 1.
// There is one alarm column per alarm of the catalogue (kAlarmCount, six today): the header is
// made from that count, so a recording of another alarm count has another header, and the
// recorder starts a new file instead of appending to one whose columns differ.
#pragma once

#include "protocol/StatusSample.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace protocol {

namespace status_csv_detail {

// The columns before the alarms, in the order formatStatusCsvRow writes the sample's fields.
inline constexpr std::string_view kSampleColumns[] = {
    "time", "power", "pulse_width", "prr", "board_temp", "pump_temp", "db25", "mo", "pa",
};
inline constexpr std::string_view kAlarmColumn = "alarm"; // then the alarm's number from 1

consteval std::size_t decimalDigits(int n)
{
    std::size_t digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

consteval std::size_t headerLength()
{
    std::size_t length = 0;
    for (std::string_view column : kSampleColumns)
        length += column.size() + 1;
    for (int alarm = 1; alarm <= kAlarmCount; ++alarm)
        length += kAlarmColumn.size() + decimalDigits(alarm) + 1;
    return length - 1; // no comma after the last column
}

// The header's characters: the sample's columns, then one flag column per alarm of the
// catalogue, so that a row of every alarm flag has a column for each.
consteval std::array<char, headerLength()> header()
{
    std::array<char, headerLength()> text{};
    std::size_t at = 0;
    const auto put = [&](std::string_view part) {
        for (char c : part)
            text[at++] = c;
    };
    for (std::string_view column : kSampleColumns) {
        put(column);
        put(",");
    }
    for (int alarm = 1; alarm <= kAlarmCount; ++alarm) {
        put(kAlarmColumn);
        const std::size_t digits = decimalDigits(alarm);
        for (std::size_t i = 0, n = static_cast<std::size_t>(alarm); i < digits; ++i, n /= 10)
            text[at + digits - 1 - i] = static_cast<char>('0' + n % 10);
        at += digits;
        if (alarm < kAlarmCount)
            put(",");
    }
    return text;
}

inline constexpr std::array<char, headerLength()> kHeader = header();

} // namespace status_csv_detail

inline constexpr std::string_view kStatusCsvHeader{status_csv_detail::kHeader.data(),
                                                   status_csv_detail::kHeader.size()};

// "2026-12-13T21:04:05.123+01:00": the machine's local time and its offset at that instant.
[[nodiscard]] std::string formatLocalTime(SampleClock::time_point time);

// One row for the sample, without the line end.
[[nodiscard]] std::string formatStatusCsvRow(const StatusSample& sample);

// True when `line` is the header (a trailing carriage return, as written on Windows, allowed).
[[nodiscard]] bool isStatusCsvHeader(std::string_view line);

} // namespace protocol
