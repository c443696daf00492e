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

} // namespace
