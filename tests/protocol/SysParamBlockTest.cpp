// The 27-field system-parameter block: reading the code-88 body, writing the code-66 frame.
#include "protocol/SysParamBlock.h"

#include "protocol/Conversions.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using protocol::kSysParamCount;
using protocol::SysParamValues;

// Distinct values that fit every field's range, so a field read from the wrong place shows.
SysParamValues distinctValues()
{
    // Field index 1 gets 91, and every other index k gets 3k + 1 (1, 7, 10, … 79). All are
    // distinct and have at most three digits.
    SysParamValues values{};
    for (int k = 0; k < kSysParamCount; ++k)
        values[static_cast<std::size_t>(k)] = k == 1 ? 90 + k : 3 * k + 1;
    return values;
}

std::string bodyOf(const SysParamValues& values)
{
    // The body is "88;" followed by the 81-digit block, 84 characters in all. Field index k starts
    // at 3 × (k + 1).
    return "88;" + protocol::formatSysParamBlock(values).value();
}

TEST(SysParamBlock, FullBodyFillsAllFieldsInBlockOrder)
{
    const SysParamValues values = distinctValues();
    const std::string body = bodyOf(values);
    // 3 + 27 × 3 = 84.
    ASSERT_EQ(body.size(), 84u);
    EXPECT_EQ(protocol::parseSysParamBody(body), values);
}

TEST(SysParamBlock, FieldReadsAsNumber)
{
    // A field is read by its leading number: a leading space is skipped and a minus sign is kept.
    // Reading stops at the first non-digit, so "1a2" gives 1, and no digits at all gives 0.
    const std::pair<std::string, int> cases[] = {
        {"007", 7}, {"1a2", 1}, {"abc", 0}, {" 12", 12}, {"999", 999}, {"-12", -12},
    };
    for (const auto& [field, expected] : cases) {
        SCOPED_TRACE("field \"" + field + "\"");
        std::string body = bodyOf(distinctValues());
        // Offset 3 + 3 × 4 = 15 is where field index 4 starts.
        body.replace(3 + 3 * 4, 3, field); // field 5 of the block
        EXPECT_EQ(protocol::parseSysParamBody(body)[4], expected);
    }
}

TEST(SysParamBlock, ShortBodyLeavesMissingFieldsAtZero)
{
    const SysParamValues values = distinctValues();
    const std::string full = bodyOf(values);
    // The cuts fall inside "88;" (2), right after it (3), part-way into the first field (5), right
    // after the first field (6), in the middle (40) and one character short of a full body (83).
    for (std::size_t length : {0u, 2u, 3u, 5u, 6u, 40u, 83u}) {
        SCOPED_TRACE("body length " + std::to_string(length));
        const SysParamValues read = protocol::parseSysParamBody(full.substr(0, length));
        for (int k = 0; k < kSysParamCount; ++k) {
            const std::size_t start = 3u * static_cast<std::size_t>(k + 1);
            const std::size_t have = length > start ? length - start : 0;
            // A field cut to one or two characters is read from what is left. For length 5 the
            // first field has "00" of "001", so it reads 0.
            const int expected = have >= 3   ? values[static_cast<std::size_t>(k)]
                                 : have == 0 ? 0
                                             : protocol::toNumber(full.substr(start, have)); // partial field
            EXPECT_EQ(read[static_cast<std::size_t>(k)], expected) << "field " << k + 1;
        }
    }
}

TEST(SysParamBlock, BlockIsThreeDigitsPerFieldWithoutSeparators)
{
    // 7, 0 and 100 become "007000100". Field index 26 fills the last three of the 81 characters,
    // starting at 78.
    SysParamValues values{};
    values[0] = 7;
    values[1] = 0;
    values[2] = 100;
    values[26] = 999;
    const std::string block = protocol::formatSysParamBlock(values).value();
    EXPECT_EQ(block.size(), 81u);
    EXPECT_EQ(block.substr(0, 9), "007000100");
    EXPECT_EQ(block.substr(78), "999");

    // A value that needs a sign or a fourth digit makes the whole block refused (no value), not
    // just that field.
    for (int bad : {-1, 1000}) {
        SysParamValues outOfRange = values;
        outOfRange[13] = bad;
        EXPECT_FALSE(protocol::formatSysParamBlock(outOfRange).has_value()) << bad;
    }
}

TEST(SysParamBlock, WriteFramePutsEveryFieldAtItsPosition)
{
    const SysParamValues values = distinctValues();
    // The frame is "$66;", the four-character token, ",", the 81-digit block and "*": 4 + 4 + 1 +
    // 81 + 1 = 91 characters.
    const std::string frame =
        protocol::composeSysParamFrame("QX66", protocol::formatSysParamBlock(values).value()).value();
    ASSERT_EQ(frame.size(), 91u);
    EXPECT_EQ(frame.substr(0, 4), "$66;");
    EXPECT_EQ(frame.substr(4, 4), "QX66");
    EXPECT_EQ(frame[8], ',');
    EXPECT_EQ(frame[90], '*');
    // Field k (counted from 1) sits at 9 + 3 × (k − 1) = 3k + 6. So field 1 is at 9 and field 27
    // at 87 to 89, just before the '*' at 90.
    for (int k = 1; k <= kSysParamCount; ++k) {
        EXPECT_EQ(protocol::toNumber(frame.substr(static_cast<std::size_t>(3 * k + 6), 3)),
                  values[static_cast<std::size_t>(k - 1)])
            << "field " << k;
    }
}

TEST(SysParamBlock, WriteFrameRefusesMalformedBlockOrToken)
{
    const std::string block(81, '5');
    // Refused: a block one short or one long, a '*' inside the block, a token of three or five
    // characters, and a token holding '$' or ','.
    const std::pair<std::string, std::string> refused[] = {
        {"QX66", std::string(80, '5')},
        {"QX66", std::string(82, '5')},
        {"QX66", std::string(80, '5') + "*"},
        {"QX6", block},
        {"QX666", block},
        {"Q$66", block},
        {"Q,66", block},
    };
    for (const auto& [token, badBlock] : refused) {
        SCOPED_TRACE(token + " / " + badBlock);
        EXPECT_FALSE(protocol::composeSysParamFrame(token, badBlock).has_value());
    }
}

TEST(SysParamBlock, LayoutCoversEachCutoffEntryOnceInRange)
{
    std::set<int> cutoffs;
    // Every field's range must fit three digits. A field aimed at the cut-off table must name an
    // entry no other field names, and any other field must carry -1.
    for (const auto& field : protocol::kSysParamFields) {
        EXPECT_LE(field.minValue, field.maxValue);
        EXPECT_LE(field.maxValue, 999);
        if (field.target == protocol::SysParamTarget::Cutoff) {
            EXPECT_TRUE(cutoffs.insert(field.cutoffIndex).second) << field.cutoffIndex;
        } else {
            EXPECT_EQ(field.cutoffIndex, -1);
        }
    }
    // Distinct entries, as many as kCutoffCount, from 0 to kCutoffCount − 1, so every entry has
    // exactly one field.
    EXPECT_EQ(cutoffs.size(), static_cast<std::size_t>(protocol::kCutoffCount));
    EXPECT_EQ(*cutoffs.begin(), 0);
    EXPECT_EQ(*cutoffs.rbegin(), protocol::kCutoffCount - 1);
    // The field the laser echoes after a write is the last one, cut-off entry 19.
    EXPECT_EQ(protocol::kSysParamFields.back().cutoffIndex, 19);
}

} // namespace
