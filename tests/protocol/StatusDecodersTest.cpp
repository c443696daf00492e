// Decoding the DB25 pins, the alarm flags and the alarm counters.
#include "protocol/StatusDecoders.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Lamps as a string D7..D0, "1" on.
std::string pins(int value)
{
    // db25Lamps gives one flag per pin, indexed by bit number, so on[0] is D0 and on[7] is D7.
    const auto on = protocol::db25Lamps(value);
    std::string shown;
    // Counting down from 7 puts D7 first in the string, so 128 shows as "10000000".
    for (int k = 7; k >= 0; --k)
        shown.push_back(on[static_cast<std::size_t>(k)] ? '1' : '0');
    return shown;
}

TEST(StatusDecoders, Db25PinsShowTheBitsOfTheValue)
{
    // Values above 255 are expected to light D7 and keep their low seven bits, as 999 does with
    // "11100111". Negative values are expected to light no lamp.
    const std::pair<int, std::string> cases[] = {
        {255, "11111111"}, {128, "10000000"}, {1, "00000001"},
        {0, "00000000"},   {300, "10101100"}, // 256 + 44: D7 and bits 5, 3, 2
        {170, "10101010"}, {127, "01111111"}, {256, "10000000"},
        {999, "11100111"}, {-1, "00000000"},  {-255, "00000000"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(pins(value), expected);
    }
    // Within 0 to 255, every lamp k must be exactly bit k of the value, checked for all 256
    // values.
    for (int value = 0; value <= 255; ++value) {
        const auto on = protocol::db25Lamps(value);
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(on[static_cast<std::size_t>(k)], ((value >> k) & 1) != 0) << value << " bit " << k;
    }
}

TEST(StatusDecoders, AlarmFlagsOnlyForTheCharacterOne)
{
    // Only the first six characters count, and each is on only if it is '1'. A short payload
    // leaves the rest off, and a seventh character such as the '1' in "0000001" is ignored.
    const std::pair<std::string, std::string> cases[] = {
        {"100001", "100001"}, {"1", "100000"},      {"", "000000"},        {"111111111", "111111"},
        {"2E1x01", "001001"}, {"000000", "000000"}, {"0000001", "000000"},
    };
    for (const auto& [payload, expected] : cases) {
        SCOPED_TRACE("payload \"" + payload + "\"");
        const auto on = protocol::alarmFlags(payload);
        std::string shown;
        for (bool b : on)
            shown.push_back(b ? '1' : '0');
        EXPECT_EQ(shown, expected);
    }
}

TEST(StatusDecoders, AlarmCountsAreTwoDigitPairs)
{
    using Counts = std::array<int, 6>;
    // Each counter is read from its pair by its leading digits. "5x" reads 5 and "1E" reads 1,
    // while a pair that starts with a non-digit ("a1") reads 0. A lone last digit still counts,
    // and counters with no pair stay 0.
    const std::pair<std::string, Counts> cases[] = {
        {"010203040506", {1, 2, 3, 4, 5, 6}},
        {"0712", {7, 12, 0, 0, 0, 0}},
        {"99", {99, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"1", {1, 0, 0, 0, 0, 0}},
        {"a1 2-3x4", {0, 0, 0, 0, 0, 0}},
        {"5x0y", {5, 0, 0, 0, 0, 0}},
        {"00000000001E", {0, 0, 0, 0, 0, 1}},
    };
    for (const auto& [payload, expected] : cases) {
        SCOPED_TRACE("payload \"" + payload + "\"");
        EXPECT_EQ(protocol::alarmCounts(payload), expected);
    }
}

} // namespace
