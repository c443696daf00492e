// Composing request frames.
#include "protocol/Frames.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

struct TextCase
{
    const char* prefix;
    std::string text;
    std::optional<std::string> expected;
};

TEST(Frames, TextCommandSendsTheTextUnchanged)
{
    const TextCase cases[] = {
        {protocol::kPrefixPower, "", "$27;*"},
        {protocol::kPrefixPrr, "50", "$28;50*"},
        {protocol::kPrefixPulseWidth, "8", "$29;8*"},
        {protocol::kPrefixPulseWidth, " 08 ", "$29; 08 *"},
        {protocol::kPrefixSerialNumber, "SN-2024;ab", "$55;SN-2024;ab*"},
        {protocol::kPrefixDefPrr, "4001", "$33;4001*"},
        // Frame marks inside the text would end the frame early on the line.
        {protocol::kPrefixPower, "1*", std::nullopt},
        {protocol::kPrefixPower, "$12", std::nullopt},
        {protocol::kPrefixSerialNumber, "ab*$30;1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " + \"" + c.text + "\"");
        EXPECT_EQ(protocol::composeTextCommand(c.prefix, c.text), c.expected);
    }
}

TEST(Frames, ControlModeIsTwoDigitsWithLeadingZero)
{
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
    EXPECT_STREQ(protocol::flagCommand(protocol::kCmdEmissionOn, protocol::kCmdEmissionOff, true), "$30;1*");
    EXPECT_STREQ(protocol::flagCommand(protocol::kCmdEmissionOn, protocol::kCmdEmissionOff, false), "$30;0*");
    EXPECT_STREQ(protocol::flagCommand(protocol::kCmdPin23Use, protocol::kCmdPin23Release, false), "$53;0*");
}

} // namespace
