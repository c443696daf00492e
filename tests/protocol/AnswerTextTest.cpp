// How messages quote what the laser sent: escaped, whole up to 64 characters, and cut beyond
// with a mark that says how much there was; the answer is the reply's payload, not a cut of it.
#include "protocol/AnswerText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using protocol::kQuotedAnswerLength;
using protocol::quotedAnswer;

TEST(AnswerText, QuotesTheAnswerEscapedAndCutsItPast64Characters)
{
    const std::string sixtyFour(kQuotedAnswerLength, '7');
    const std::pair<std::string, std::string> cases[] = {
        {"", R"("")"},
        {"121", R"("121")"},
        {"18446744073709551616", R"("18446744073709551616")"},
        {"E\x1b[2J\nforged", R"("E\x1b[2J\x0aforged")"},
        {"a\\b\"c", R"("a\\b"c")"},
        {std::string("\x00\x7f\xff", 3), R"("\x00\x7f\xff")"},
        {sixtyFour, "\"" + sixtyFour + "\""},
        {sixtyFour + "8", "\"" + sixtyFour + "\" (cut at 64 of 65 characters)"},
        {sixtyFour + std::string(17, '8'), "\"" + sixtyFour + "\" (cut at 64 of 81 characters)"},
        // The cut is made before escaping: an escape is never split.
        {std::string(63, '1') + "\x1b[",
         "\"" + std::string(63, '1') + "\\x1b\" (cut at 64 of 65 characters)"},
    };
    for (const auto& [answer, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(quotedAnswer(answer), shown);
    }
}

// What the receiver assembled from the line: the payload whole, however short the cuts are.
TEST(AnswerText, WholePayloadIsTheBodyAfterTheCode)
{
    const std::pair<std::string, std::string> cases[] = {
        {"$29;18446744073709551616*", "18446744073709551616"},
        {"$29;121*", "121"},
        {"$29;*", ""},
        {"$29*", ""},
        {"$*", ""},
        {"$30;E01*", "E01"},
    };
    for (const auto& [line, payload] : cases) {
        SCOPED_TRACE(line);
        protocol::ReceiverState state;
        std::optional<protocol::ReplyCuts> cuts;
        for (const char c : line)
            if (protocol::acceptByte(state, static_cast<unsigned char>(c)).dispatch) {
                cuts = protocol::takeCuts(state);
                protocol::clearBody(state);
            }
        ASSERT_TRUE(cuts);
        EXPECT_EQ(protocol::wholePayload(*cuts), payload);
        EXPECT_LE(protocol::replyCut(*cuts, protocol::ReplyCut::Short).size(), 3U);
    }
}

} // namespace
