// The simulator's command line: paths, trace, and every fault option turned into its control
// command.
#include "sim/Options.h"
#include "sim/ControlCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

// Turns the test's owned strings into the string_view list parseOptions takes; the views point
// into args, which stays alive for the call.
ParsedOptions parse(const std::vector<std::string>& args)
{
    std::vector<std::string_view> views(args.begin(), args.end());
    return parseOptions(views);
}

// A comma in an option value becomes a space in its control line, so "--drop=29,always" gives
// "drop 29 always"; both the "--opt value" and "--opt=value" forms are covered.
TEST(Options, FaultOptionsBecomeControlCommands)
{
    struct Case
    {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {{"--silent"}, {"silent"}},
        {{"--silent=3"}, {"silent 3"}},
        {{"--drop", "29"}, {"drop 29"}},
        {{"--drop=29,always"}, {"drop 29 always"}},
        {{"--wrong", "29,2,77"}, {"wrong 29 2 77"}},
        {{"--refuse=28"}, {"refuse 28"}},
        {{"--delay", "300"}, {"delay 300"}},
        {{"--trickle=2,88"}, {"trickle 2 88"}},
        {{"--garbage"}, {"garbage"}},
        {{"--overlong=17", "--ebody", "--nodollar"}, {"overlong 17", "ebody", "nodollar"}},
        {{"--hangup=500"}, {"hangup 500"}},
        {{"--set", "pa,1"}, {"set pa 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const auto parsed = parse(c.args);
        EXPECT_EQ(parsed.error, "");
        // The whole vector is compared, so count and order matter: three options give three lines
        // in argument order.
        EXPECT_EQ(parsed.options.controlLines, c.lines);
    }
}

TEST(Options, PathsTraceAndHelp)
{
    const auto parsed =
        parse({"--device", "/dev/ttyUSB0", "--control=/tmp/c", "--link", "/tmp/l", "--trace"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.device, "/dev/ttyUSB0");
    EXPECT_EQ(parsed.options.control, "/tmp/c");
    EXPECT_EQ(parsed.options.link, "/tmp/l");
    EXPECT_TRUE(parsed.options.trace);
    EXPECT_FALSE(parsed.options.help);
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
    EXPECT_FALSE(parsed.options.version);
    // With no arguments there is no error and defaults hold: no device and trace off.
    const auto plain = parse({});
    EXPECT_EQ(plain.error, "");
    EXPECT_TRUE(plain.options.device.empty());
    EXPECT_FALSE(plain.options.trace);
}

// Each list is an unknown long option, a stray word, a short option, or an option that needs a
// value given none; only a nonempty error is required.
TEST(Options, RejectsWhatItDoesNotKnow)
{
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"stray"}, {"--device"}, {"--drop"}, {"--wrong"}, {"-x"}}) {
        SCOPED_TRACE(args.front());
        EXPECT_NE(parse(args).error, "");
    }
}

TEST(Options, HelpNamesEveryOptionAndCommand)
{
    const std::string help = helpText("trelmo-laser-sim");
    for (const char* option :
         {"--device", "--control", "--link", "--trace", "--version", "--help", "TRELMO_WRITE_TOKEN"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // Every name from controlCommands() must appear in the help text after two spaces, so a
    // command added there without a help entry fails.
    for (const auto& c : controlCommands())
        EXPECT_NE(help.find("  " + std::string(c.name)), std::string::npos) << c.name;
}

} // namespace
} // namespace sim
