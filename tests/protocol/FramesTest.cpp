// Composing request frames.
#include "protocol/Frames.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using protocol::Code;

// The prefix carries the dollar, the code and the semicolon, so SetPower's prefix and an empty
// text compose to "$27;*".
const char* prefixOf(Code code)
{
    return protocol::framesOf(code).prefix;
}

// An expected value of nullopt means the text is refused and no frame is composed.
struct TextCase
{
    const char* prefix;
    std::string text;
    std::optional<std::string> expected;
};

TEST(Frames, TextCommandSendsTheTextUnchanged)
{
    // The text goes between the prefix and "*" as given, so blanks, leading zeros and further
    // semicolons reach the laser untouched. A four-digit default PRR is not checked against any
    // limit here.
    const TextCase cases[] = {
        {prefixOf(Code::SetPower), "", "$27;*"},
        {prefixOf(Code::SetPrr), "50", "$28;50*"},
        {prefixOf(Code::SetPulseWidth), "8", "$29;8*"},
        {prefixOf(Code::SetPulseWidth), " 08 ", "$29; 08 *"},
        {prefixOf(Code::SetSerialNumber), "SN-2024;ab", "$55;SN-2024;ab*"},
        {prefixOf(Code::SetDefPrr), "4001", "$33;4001*"},
        // Frame marks inside the text would end the frame early on the line.
        {prefixOf(Code::SetPower), "1*", std::nullopt},
        {prefixOf(Code::SetPower), "$12", std::nullopt},
        {prefixOf(Code::SetSerialNumber), "ab*$30;1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " + \"" + c.text + "\"");
        EXPECT_EQ(protocol::composeTextCommand(c.prefix, c.text), c.expected);
    }
}

TEST(Frames, ControlModeIsTwoDigitsWithLeadingZero)
{
    // Only the modes 0 to 15 compose. A single digit gets a leading zero, so 5 becomes "$31;05*",
    // and 16, -1 and 100 give nullopt.
    const std::pair<int, std::optional<std::string>> cases[] = {
        {0, "$31;00*"},  {5, "$31;05*"},     {9, "$31;09*"},     {10, "$31;10*"},
        {15, "$31;15*"}, {16, std::nullopt}, {-1, std::nullopt}, {100, std::nullopt},
    };
    for (const auto& [mode, expected] : cases) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        EXPECT_EQ(protocol::composeControlMode(mode), expected);
    }
}

TEST(Frames, FlagCommandPicksTheFrameOfTheState)
{
    // The first frame is sent for true and the second for false, whichever code they belong to.
    EXPECT_STREQ(protocol::flagCommand(protocol::kCmdEmissionOn, protocol::kCmdEmissionOff, true), "$30;1*");
    EXPECT_STREQ(protocol::flagCommand(protocol::kCmdEmissionOn, protocol::kCmdEmissionOff, false), "$30;0*");
    const protocol::CodeFrames& pin23 = protocol::framesOf(Code::SetPin23);
    EXPECT_STREQ(protocol::flagCommand(pin23.on, pin23.off, true), "$53;1*");
    EXPECT_STREQ(protocol::flagCommand(pin23.on, pin23.off, false), "$53;0*");
}

} // namespace
