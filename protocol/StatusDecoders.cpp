/*
 * Decodes the status replies into fixed-size arrays. The DB25 value becomes eight pin lamps
 * through remainder arithmetic, the alarm payload becomes six flags, one per character, and the
 * count payload becomes six integers, each read from a two-character slice.
 */
#include "protocol/StatusDecoders.h"

#include "protocol/Conversions.h"

#include <string>

namespace protocol {

std::array<bool, kDb25Pins> db25Lamps(int value)
{
    std::array<bool, kDb25Pins> on{};
    on[7] = value > 127;
    // For value 5: k=2 gives 5%8=5>3, so on; k=1 gives 5%4=1>1, false, so off; k=0 gives 5%2=1>0,
    // so on.
    for (int k = 6; k >= 0; --k) {
        const int divisor = 1 << (k + 1);
        on[static_cast<std::size_t>(k)] = value % divisor > (1 << k) - 1;
    }
    return on;
}

std::array<bool, kAlarmCount> alarmFlags(std::string_view payload)
{
    std::array<bool, kAlarmCount> on{};
    for (std::size_t i = 0; i < on.size() && i < payload.size(); ++i)
        on[i] = payload[i] == '1';
    return on;
}

std::array<int, kAlarmCount> alarmCounts(std::string_view payload)
{
    std::array<int, kAlarmCount> counts{};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // The leading "0" keeps an empty or missing pair from yielding an empty text, so it reads
        // as 0.
        std::string text = "0";
        for (std::size_t j = 2 * i; j < 2 * i + 2 && j < payload.size() && payload[j] != '\0'; ++j)
            text.push_back(payload[j]);
        counts[i] = toNumber(text);
    }
    return counts;
}

} // namespace protocol
