// Judging the laser's echo of a setting and counting mismatches towards the failure box.
#include "protocol/EchoCheck.h"

#include <gtest/gtest.h>

using protocol::EchoVerdict;

namespace {

constexpr std::optional<std::uint32_t> kNoBound;

struct VerdictCase
{
    const char* what;
    const char* payload;
    std::int64_t shown;
    bool refusalCheck;
    std::optional<std::uint32_t> acceptAbove;
    EchoVerdict verdict;
};

const VerdictCase kVerdictCases[] = {
    {"equal", "8", 8, true, kNoBound, EchoVerdict::Matched},
    {"leading zeros", "007", 7, true, kNoBound, EchoVerdict::Matched},
    {"different", "9", 8, true, kNoBound, EchoVerdict::Mismatched},
    {"prefix of a longer value", "15", 150, true, kNoBound, EchoVerdict::Mismatched},
    {"empty edit against 0", "0", 0, true, kNoBound, EchoVerdict::Matched},
    {"refusal", "E", 8, true, kNoBound, EchoVerdict::Refused},
    {"refusal with text", "Err", 0, true, kNoBound, EchoVerdict::Refused},
    {"check box state", "1", 1, true, kNoBound, EchoVerdict::Matched},
    {"check box state differs", "0", 1, true, kNoBound, EchoVerdict::Mismatched},
    {"four digits in a three-character cut", "123", 1234, true, kNoBound, EchoVerdict::Mismatched},
    {"twelve digits", "999999999999", 999999999999, true, kNoBound, EchoVerdict::Matched},
    {"beyond 64 bits", "99999999999999999999", 0, true, kNoBound, EchoVerdict::Mismatched},
    {"simmer within its bound compared", "30", 40, true, 40, EchoVerdict::Mismatched},
    {"simmer within its bound matches", "40", 40, true, 40, EchoVerdict::Matched},
    {"simmer above its bound taken", "40", 41, true, 40, EchoVerdict::TakenAboveBound},
    {"simmer above its bound answered with itself", "41", 41, true, 40, EchoVerdict::Matched},
    {"negative simmer taken", "0", -3, true, 40, EchoVerdict::TakenAboveBound},
    {"simmer refusal still refused", "E", 99, true, 40, EchoVerdict::Refused},
    {"simmer above its bound answered with no number", "X", 99, true, 40, EchoVerdict::Mismatched},
};

// Only digits confirm a number: an answer that reads as 0 the way atoi reads it is no 0.
struct NoNumberCase
{
    const char* payload;
    EchoVerdict withRefusalCheck;
};

const NoNumberCase kNoNumberCases[] = {
    {"E01", EchoVerdict::Refused},  {"E", EchoVerdict::Refused},     {"X", EchoVerdict::Mismatched},
    {"", EchoVerdict::Mismatched},  {" 0", EchoVerdict::Mismatched}, {"0x", EchoVerdict::Mismatched},
    {"e", EchoVerdict::Mismatched}, {"-0", EchoVerdict::Mismatched}, {"+0", EchoVerdict::Mismatched},
};

TEST(EchoCheck, AnAnswerThatIsNoNumberNeverConfirmsZero)
{
    for (const NoNumberCase& c : kNoNumberCases) {
        SCOPED_TRACE(std::string("\"") + c.payload + "\"");
        EXPECT_EQ(protocol::judgeEcho({c.payload, 0, true, kNoBound}), c.withRefusalCheck);
        EXPECT_EQ(protocol::judgeEcho({c.payload, 0, false, kNoBound}), EchoVerdict::Mismatched);
        EXPECT_EQ(protocol::judgeEcho({c.payload, 0, false, 40}), EchoVerdict::Mismatched);
    }
}

TEST(EchoCheck, JudgesTheEcho)
{
    for (const auto& c : kVerdictCases) {
        const protocol::EchoCase echo{c.payload, c.shown, c.refusalCheck, c.acceptAbove};
        EXPECT_EQ(protocol::judgeEcho(echo), c.verdict) << c.what;
    }
}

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
