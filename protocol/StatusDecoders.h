// Decoders of the status replies into lamp states and counter values: the DB25 pins (reply 12),
// the six alarm flags (reply 18) and the six alarm counters (reply 19).
#pragma once

#include "protocol/Catalogue.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace protocol {

inline constexpr int kDb25Pins = 8;
// Lamp Dk (index k) for the reply-12 value. D7 is on above 127; Dk below it is on when the
// remainder of the value by 2^(k+1), with the value's sign, exceeds 2^k - 1. So 0..255 show
// their bits, 256..999 light D7 and show bits 0..6, and a negative value lights nothing.
[[nodiscard]] std::array<bool, kDb25Pins> db25Lamps(int value);

// Alarm lamp i is on when character i of the payload is "1"; a shorter payload leaves the rest
// off, characters from position 6 on are ignored.
[[nodiscard]] std::array<bool, kAlarmCount> alarmFlags(std::string_view payload);

// Counter i is the number read from "0" followed by characters 2i and 2i+1 of the payload, up to
// the first non-digit: "07" gives 7, a missing pair or one starting with a non-digit gives 0.
[[nodiscard]] std::array<int, kAlarmCount> alarmCounts(std::string_view payload);

} // namespace protocol
