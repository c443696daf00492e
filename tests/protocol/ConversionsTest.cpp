// Reading reply cuts as numbers and flags, and the decimal numbers of the programs' own texts.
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

// toNumber skips leading whitespace, takes one optional sign, then reads digits up to the first
// non-digit. If no digit follows, the result is 0: "- 5" gives 0 because the blank after the sign
// ends the read. Values past the int range stay at INT_MAX or INT_MIN.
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

// Only the first character decides. "1x" is true, but " 1" and "01" are false because their first
// character is not '1'.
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
    // Unlike toNumber, a cut with no digit gives nullopt, not 0. Otherwise the result is the
    // longest decimal prefix, so "1.2.3" gives 1.2 and "1.5k" gives 1.5. A leading 'E' gives no
    // value.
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

// A decimal number is the whole text, with a point: what a locale would add or allow (blanks,
// a comma, grouping, "inf") is no number.
TEST(Conversions, DecimalIsTheWholeTextWithAPoint)
{
    // An exponent is accepted ("2E3" gives 2000), but a leading '+', any blank, a comma, hex, and
    // inf or nan are rejected. "1e999" is rejected as well, because it lies beyond the range of a
    // double.
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"0.5", 0.5},
        {"0", 0.0},
        {"86400", 86400.0},
        {".25", 0.25},
        {"3.", 3.0},
        {"-1.5", -1.5},
        {"1e-1", 0.1},
        {"2E3", 2000.0},
        {"0,5", std::nullopt},
        {"1.000,5", std::nullopt},
        {"1,000.5", std::nullopt},
        {" 0.5", std::nullopt},
        {"0.5 ", std::nullopt},
        {"+0.5", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("text \"" + text + "\"");
        EXPECT_EQ(protocol::parseDecimal(text), expected);
    }
}

TEST(Conversions, DecimalTextHasAPointAndReadsBack)
{
    // With no precision, decimalText writes the shortest text that reads back exactly, in plain
    // notation: 1e-7 becomes "0.0000001". With precision 6 it keeps six significant digits and may
    // switch to an exponent: 123456789 becomes "1.23457e+08".
    struct Case
    {
        double value;
        std::string shortest;  // decimalText(value)
        std::string sixDigits; // decimalText(value, 6)
    };
    const Case cases[] = {
        {7.5, "7.5", "7.5"},
        {0.1, "0.1", "0.1"},
        {-3.0, "-3", "-3"},
        {45.0, "45", "45"},
        {1.0 / 3.0, "0.3333333333333333", "0.333333"},
        {123456789.0, "123456789", "1.23457e+08"},
        {1e-7, "0.0000001", "1e-07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortest);
        EXPECT_EQ(protocol::decimalText(c.value), c.shortest);
        EXPECT_EQ(protocol::decimalText(c.value, 6), c.sixDigits);
        // The shortest text must parse back to the same double exactly, so even 1/3 round-trips
        // through its sixteen digits.
        EXPECT_EQ(protocol::parseDecimal(protocol::decimalText(c.value)), c.value);
    }
}

} // namespace
