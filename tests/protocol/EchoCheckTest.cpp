// Judging the laser's echo of a setting and counting mismatches towards the failure box.
#include "protocol/EchoCheck.h"

#include <gtest/gtest.h>

using protocol::EchoVerdict;

namespace {

// An empty bound: the shown value is always compared with the echo, never accepted above a limit.
constexpr std::optional<std::uint32_t> kNoBound;

// One echo to judge: the payload the laser sent back, the value the panel shows, whether a leading
// "E" counts as a refusal, and an optional bound above which any echo is accepted.
struct VerdictCase
{
    const char* what;
    const char* payload;
    int shown;
    bool refusalCheck;
    std::optional<std::uint32_t> acceptAbove;
    EchoVerdict verdict;
};

// The comparison is numeric, so "007" matches 7 and an empty payload reads as 0, but a cut payload
// does not: "123" against 1234 mismatches. With the bound 40, the shown values 41 and -3 match
// whatever the payload, while a refusal is still refused.
const VerdictCase kVerdictCases[] = {
    {"equal", "8", 8, true, kNoBound, EchoVerdict::Matched},
    {"leading zeros", "007", 7, true, kNoBound, EchoVerdict::Matched},
    {"different", "9", 8, true, kNoBound, EchoVerdict::Mismatched},
    {"prefix of a longer value", "15", 150, true, kNoBound, EchoVerdict::Mismatched},
    {"empty edit against 0", "0", 0, true, kNoBound, EchoVerdict::Matched},
    {"empty payload reads 0", "", 0, true, kNoBound, EchoVerdict::Matched},
    {"refusal", "E", 8, true, kNoBound, EchoVerdict::Refused},
    {"refusal with text", "Err", 0, true, kNoBound, EchoVerdict::Refused},
    {"lower-case e is no refusal", "e", 0, true, kNoBound, EchoVerdict::Matched},
    {"no refusal check: E compared as 0", "E", 0, false, kNoBound, EchoVerdict::Matched},
    {"no refusal check: E against 5", "E", 5, false, kNoBound, EchoVerdict::Mismatched},
    {"check box state", "1", 1, true, kNoBound, EchoVerdict::Matched},
    {"check box state differs", "0", 1, true, kNoBound, EchoVerdict::Mismatched},
    {"four digits in a three-character cut", "123", 1234, true, kNoBound, EchoVerdict::Mismatched},
    {"simmer within its bound compared", "30", 40, true, 40, EchoVerdict::Mismatched},
    {"simmer within its bound matches", "40", 40, true, 40, EchoVerdict::Matched},
    {"simmer above its bound accepted", "40", 41, true, 40, EchoVerdict::Matched},
    {"negative simmer accepted", "0", -3, true, 40, EchoVerdict::Matched},
    {"simmer refusal still refused", "E", 99, true, 40, EchoVerdict::Refused},
};

TEST(EchoCheck, JudgesTheEcho)
{
    for (const auto& c : kVerdictCases) {
        // EchoCase is built in member order: payload, shown value, refusal check, bound.
        const protocol::EchoCase echo{c.payload, c.shown, c.refusalCheck, c.acceptAbove};
        EXPECT_EQ(protocol::judgeEcho(echo), c.verdict) << c.what;
    }
}

// countMismatch returns the new counter and whether to show the failure box. Traced over seven
// mismatches, the counter runs 1, 2, box and 0, 1, 2, box and 0, 1, so it ends at 1.
TEST(EchoCheck, EveryThirdMismatchShowsTheBoxAndRestartsTheCount)
{
    int counter = 0;
    std::vector<bool> boxes;
    for (int i = 0; i < 7; ++i) {
        const auto step = protocol::countMismatch(counter);
        counter = step.counter;
        boxes.push_back(step.failureBox);
    }
    EXPECT_EQ(boxes, (std::vector<bool>{false, false, true, false, false, true, false}));
    EXPECT_EQ(counter, 1);
}

} // namespace
