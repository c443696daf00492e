// Reading reply cuts as numbers and flags.
#include "protocol/Conversions.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace {

struct NumberCase
{
    std::string cut;
    int expected;
};

TEST(Conversions, NumberReadsTheDecimalPrefix)
{
    const NumberCase cases[] = {
        {"", 0},
        {"0", 0},
        {"12", 12},
        {"255", 255},
        {"007", 7},
        {"1a2", 1},
        {"abc", 0},
        {" 12", 12},
        {"\t\n\v\f\r 9", 9},
        {"-5", -5},
        {"+7", 7},
        {"- 5", 0},
        {"-", 0},
        {"4000", 4000},
        {"E01", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Beyond int: saturates instead of overflowing.
        {"2147483648", INT_MAX},
        {"999999999999", INT_MAX},
        {"-999999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("cut \"" + c.cut + "\"");
        EXPECT_EQ(protocol::toNumber(c.cut), c.expected);
    }
}

TEST(Conversions, FlagIsSetOnlyByALeadingOne)
{
    const std::pair<std::string, bool> cases[] = {
        {"1", true}, {"10", true},  {"1x", true}, {"0", false},  {"2", false},
        {"", false}, {" 1", false}, {"E", false}, {"01", false},
    };
    for (const auto& [cut, expected] : cases) {
        SCOPED_TRACE("cut \"" + cut + "\"");
        EXPECT_EQ(protocol::toFlag(cut), expected);
    }
}

TEST(Conversions, ReadingIsTheDecimalPrefixOrNothing)
{
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"45", 45.0},        {"007", 7.0},        {"12.5", 12.5},       {"9.", 9.0},
        {".5", 0.5},         {"-3", -3.0},        {"+40", 40.0},        {" 8", 8.0},
        {"1.5k", 1.5},       {"1.2.3", 1.2},      {"", std::nullopt},   {"abc", std::nullopt},
        {"-", std::nullopt}, {".", std::nullopt}, {"E1", std::nullopt},
    };
    for (const auto& [cut, expected] : cases) {
        SCOPED_TRACE("cut \"" + cut + "\"");
        EXPECT_EQ(protocol::toReading(cut), expected);
    }
}

} // namespace
