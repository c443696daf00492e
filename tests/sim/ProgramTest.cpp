// trelmo-laser-sim as a process: it prints a path, answers there, and each fault option or
// control command changes what comes back. A request that must stay unanswered is followed by
// the serial-number query, whose reply marks that everything before it has been handled.
#include "SimProcess.h"
#include "sim/LaserState.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#if __has_include(<pty.h>)
#include <pty.h>
#else
#include <util.h> // openpty on macOS and the BSDs
#endif
#include <regex>
#include <termios.h>
#include <unistd.h>

namespace simtest {
namespace {

const std::string kMarkerRequest = "$10;*";
const std::string kMarkerReply = "$10;" + sim::LaserState{}.serialNumber + "*";

struct Running
{
    SimProcess process;
    std::string path;
    LineClient line;

    explicit Running(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
        : process(args, env), path(process.readLine()), line(LineClient::open(path))
    {
    }

    // Sends `requests` and then the marker; returns everything before the marker's reply.
    std::string exchange(const std::string& requests)
    {
        line.write(requests + kMarkerRequest);
        std::string got = line.readUntilEndsWith(kMarkerReply);
        EXPECT_TRUE(got.ends_with(kMarkerReply)) << got;
        return got.substr(0, got.size() - std::min(got.size(), kMarkerReply.size()));
    }
};

TEST(Program, PrintsAPathAndAnswersThere)
{
    Running sim({});
    EXPECT_TRUE(std::regex_match(sim.path, std::regex("/dev/pts/[0-9]+"))) << sim.path;
    sim.line.write("$88;*");
    const std::string block = sim.line.readUntilEndsWith("*");
    EXPECT_TRUE(std::regex_match(block, std::regex("\\$88;[0-9]{81}\\*"))) << block;
    EXPECT_EQ(sim.exchange("$12;*$29;8*$31;04*$16;*"), "$12;5*$29;8*$31;4*$16;8*");
    EXPECT_EQ(sim.process.stop(SIGTERM), 0);
}

TEST(Program, EveryFaultOptionChangesWhatComesBack)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string requests;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, "$12;*", "$12;5*"},
        {{"--silent=1"}, "$12;*", ""},
        {{"--drop", "29"}, "$29;8*$29;8*", "$29;8*"},
        {{"--wrong=29"}, "$29;8*$29;8*", "$29;9*$29;8*"},
        {{"--wrong=30,always,7"}, "$30;1*$30;1*", "$30;7*$30;7*"},
        {{"--refuse=29"}, "$29;8*", "$29;E*"},
        {{"--ebody"}, "$12;*", "$E12;5*"},
        {{"--nodollar=12"}, "$12;*", "12;5*"},
        {{"--overlong"}, "$12;*", "$12;" + std::string(120, '9') + "*"},
        {{"--set", "pa,1", "--set=alarm,2,1"}, "$15;*$18;*", "$15;1*$18;010000*"},
        // Replies to requests sent together go out whole, one after the other, in order.
        {{"--trickle=2"}, "$12;*$13;*", "$12;5*$13;0*"},
        {{"--delay=100,12"}, "$12;*$13;*", "$12;5*$13;0*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no option" : c.args.front());
        Running sim(c.args);
        EXPECT_EQ(sim.exchange(c.requests), c.expected);
    }
}

TEST(Program, GarbageOptionSendsABurstBeforeTheReply)
{
    Running sim({"--garbage=16"});
    const std::string got = sim.exchange("$12;*");
    ASSERT_EQ(got.size(), 16U + 6U) << got;
    EXPECT_EQ(got.substr(0, 16).find_first_of("$*"), std::string::npos);
    EXPECT_EQ(got.substr(16), "$12;5*");
}

// Milliseconds of the day at which the first trace line holding `text` was written: the
// simulator stamps its trace with the clock that schedules its replies.
std::int64_t tracedAtMs(const std::string& trace, const std::string& text)
{
    const std::size_t at = trace.find(text);
    const std::size_t line = at == std::string::npos ? std::string::npos : trace.rfind('\n', at);
    const std::size_t begin = line == std::string::npos ? 0 : line + 1;
    int h = 0, m = 0, sec = 0, ms = 0;
    if (at == std::string::npos ||
        std::sscanf(trace.c_str() + begin, "%2d:%2d:%2d.%3d", &h, &m, &sec, &ms) != 4) {
        ADD_FAILURE() << "no stamped line with " << text << " in\n" << trace;
        return 0;
    }
    return ((h * 60 + m) * 60 + sec) * 1000LL + ms;
}

// How long after the request the simulator wrote `replyTrace`, on its own clock.
std::int64_t replyLagMs(SimProcess& process, const std::string& replyTrace)
{
    EXPECT_TRUE(process.waitForError(replyTrace)) << process.errorOutput();
    const std::string trace = process.errorOutput();
    std::int64_t lag = tracedAtMs(trace, replyTrace) - tracedAtMs(trace, "<- $12;*");
    return lag < 0 ? lag + 24 * 3600 * 1000LL : lag; // across midnight
}

TEST(Program, DelayAndTrickleOptionsHoldTheReplyBackOnTheSimulatorsClock)
{
    struct Case
    {
        std::string option;
        std::string lastTrace; // the trace line of the reply's last byte
        int minimumMs;
    };
    const std::vector<Case> cases = {
        {"--delay=150", "-> $12;5*", 150},
        // Six bytes, five gaps: the last byte goes out 150 ms after the request at the earliest.
        {"--trickle=30", "-> $12;5* (last byte)", 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Running sim({c.option, "--trace"});
        sim.line.write("$12;*");
        EXPECT_EQ(sim.line.readUntilEndsWith("*"), "$12;5*"); // whole and in order
        EXPECT_GE(replyLagMs(sim.process, c.lastTrace), c.minimumMs);
    }
}

TEST(Program, SilentOptionStaysSilentUntilToldToTalk)
{
    TempDir dir;
    const std::string control = dir.path("control");
    Running sim({"--silent", "--control", control, "--trace"});
    sim.line.write("$12;*$13;*");
    ASSERT_TRUE(sim.process.waitForError("silent: request ignored", 2));
    writeControl(control, "talk");
    EXPECT_EQ(sim.process.readLine(), "ok talk");
    EXPECT_EQ(sim.exchange("$12;*"), "$12;5*"); // nothing of the two ignored requests came
}

TEST(Program, ControlChannelChangesBehaviourMidRun)
{
    TempDir dir;
    const std::string control = dir.path("control");
    Running sim({"--control=" + control});
    EXPECT_EQ(sim.exchange("$29;8*"), "$29;8*");

    const std::vector<std::pair<std::string, std::string>> steps = {
        {"wrong 29", "$29;9*"},   {"refuse 29", "$29;E*"}, {"drop 29", ""},     {"ebody 29", "$E29;8*"},
        {"nodollar 29", "29;8*"}, {"silent 1", ""},        {"reset", "$29;8*"},
    };
    for (const auto& [command, reply] : steps) {
        SCOPED_TRACE(command);
        writeControl(control, command);
        EXPECT_EQ(sim.process.readLine(), "ok " + command);
        EXPECT_EQ(sim.exchange("$29;8*"), reply);
    }
    writeControl(control, "bogus 1");
    EXPECT_EQ(sim.process.readLine().rfind("error: ", 0), 0U);
    EXPECT_EQ(sim.exchange("$29;8*"), "$29;8*");
}

// After a hang-up: the simulator prints the path of its new line, `link` points there and the
// laser answers on it.
void expectServingAgainBehind(SimProcess& process, const std::string& link)
{
    const std::string reopened = process.readLine();
    ASSERT_FALSE(reopened.empty());
    EXPECT_EQ(std::filesystem::read_symlink(link), reopened);
    LineClient again = LineClient::open(link);
    again.write("$13;*");
    EXPECT_EQ(again.readUntilEndsWith("*"), "$13;0*");
}

TEST(Program, HangsUpAndReopensOnANewPath)
{
    TempDir dir;
    const std::string link = dir.path("laser");
    Running sim({"--hangup=50", "--link", link});
    EXPECT_EQ(std::filesystem::read_symlink(link), sim.path);
    sim.line.write("$12;*");
    EXPECT_TRUE(sim.line.waitForHangUp());
    expectServingAgainBehind(sim.process, link);
    EXPECT_EQ(sim.process.stop(SIGINT), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link)); // removed at exit
}

TEST(Program, UnplugHangsUpAtOnceAndReopens)
{
    TempDir dir;
    const std::string control = dir.path("control");
    const std::string link = dir.path("laser");
    Running sim({"--control", control, "--link", link});
    writeControl(control, "unplug 20");
    EXPECT_EQ(sim.process.readLine(), "ok unplug 20");
    EXPECT_TRUE(sim.line.waitForHangUp()); // no request needed
    expectServingAgainBehind(sim.process, link);
}

TEST(Program, ALineLeftDownComesBackOnACommandAndItsLinkIsGoneMeanwhile)
{
    struct Case
    {
        std::string down;  // the command that takes the line down for good
        bool needsRequest; // it acts at the next request
        std::string up;    // the command that brings it back
    };
    const std::vector<Case> cases = {
        {"unplug", false, "plug"},
        {"hangup", true, "plug"},
        {"unplug", false, "reset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down + ", then " + c.up);
        TempDir dir;
        const std::string control = dir.path("control");
        const std::string link = dir.path("laser");
        Running sim({"--control", control, "--link", link});
        EXPECT_EQ(std::filesystem::read_symlink(link), sim.path);
        writeControl(control, c.down);
        EXPECT_EQ(sim.process.readLine(), "ok " + c.down);
        if (c.needsRequest)
            sim.line.write("$12;*");
        EXPECT_TRUE(sim.line.waitForHangUp());
        // A command answered after the hang-up: the simulator has finished with it.
        writeControl(control, "talk");
        EXPECT_EQ(sim.process.readLine(), "ok talk");
        EXPECT_TRUE(sim.process.running());
        EXPECT_FALSE(std::filesystem::is_symlink(link)) << "nothing may open a stale pseudo-terminal";

        writeControl(control, c.up);
        EXPECT_EQ(sim.process.readLine(), "ok " + c.up);
        expectServingAgainBehind(sim.process, link);
    }
}

TEST(Program, PlugLeavesALineThatIsUpAlone)
{
    TempDir dir;
    const std::string control = dir.path("control");
    Running sim({"--control", control});
    writeControl(control, "plug");
    EXPECT_EQ(sim.process.readLine(), "ok plug");
    EXPECT_EQ(sim.exchange("$12;*"), "$12;5*"); // the same line still answers
    EXPECT_EQ(sim.process.readLine(200ms), ""); // and no new path was printed
}

TEST(Program, BadInputIsAnsweredAsALaserWouldAndNeverStopsIt)
{
    Running sim({});
    const std::vector<std::string> inputs = {
        "noise between frames\r\n",
        "$99;*$00;*$38;1*",
        "$1x;*$;*$*",
        "$" + std::string(300, '5') + "*",
        "$12;" + std::string(1 << 20, 'x'), // a frame that never ends, a megabyte long
        std::string("\0\xff\x80$", 4),
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.substr(0, 20));
        EXPECT_EQ(sim.exchange(input), "");
    }
    EXPECT_EQ(sim.exchange("$12;*"), "$12;5*");
    EXPECT_TRUE(sim.process.running());
}

TEST(Program, KeepsServingWhenNobodyReadsItsReplies)
{
    // A panel that shows a modal box reads nothing meanwhile; the laser must neither block nor
    // hoard replies without bound.
    TempDir dir;
    const std::string control = dir.path("control");
    Running sim({"--control", control, "--trace"});
    std::string flood;
    for (int i = 0; i < 4000; ++i)
        flood += "$88;*";
    sim.line.write(flood); // some 340 KB of replies, far more than the line holds
    ASSERT_TRUE(sim.process.waitForError("reply discarded"));
    writeControl(control, "set mo 1");
    EXPECT_EQ(sim.process.readLine(), "ok set mo 1"); // still responsive
    // Requests that come while the backlog is full go unanswered, as on a line nobody reads;
    // ask again until the backlog has drained.
    std::string rest;
    for (int attempt = 0; attempt < 20 && !rest.ends_with("$14;1*"); ++attempt) {
        sim.line.write("$14;*");
        rest += sim.line.readUntilEndsWith("$14;1*", 500ms);
    }
    EXPECT_TRUE(rest.ends_with("$14;1*"));
    // What the line and the simulator held back is less than everything it was asked for.
    const std::size_t allReplies = 4000 * (84 + 2);
    EXPECT_LT(rest.size(), allReplies);
    EXPECT_TRUE(sim.process.running());
}

TEST(Program, TraceLogsBothDirectionsWithTimesAndHidesTheWriteToken)
{
    TempDir dir;
    const std::string control = dir.path("control");
    Running sim({"--trace", "--control", control}, {"TRELMO_WRITE_TOKEN=Zq81"});
    const std::string block(81, '4');
    EXPECT_EQ(sim.exchange("$66;QX66," + block + "*$66;Zq81," + block + "*"), "$66;E*$66;444*");
    // Broken writes carrying the token: over-long, without its comma, another separator.
    EXPECT_EQ(sim.exchange("$66;Zq81," + block + "99999*$66;Zq81" + block + "*$66:Zq81," + block + "*"),
              "$66;E*$66;444*"); // the separator is not examined: the last one is taken
    writeControl(control, "wrong 66 1 Zq81");
    EXPECT_EQ(sim.process.readLine(), "ok wrong 66 1 Zq81");
    EXPECT_EQ(sim.exchange("$66;Zq81," + block + "*"), "$66;Zq81*");
    EXPECT_EQ(sim.process.stop(SIGTERM), 0);
    const std::string trace = sim.process.errorOutput();
    EXPECT_EQ(trace.find("Zq81"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("QX66"), std::string::npos) << trace;
    const std::regex line("[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} (<-|->) .*");
    for (const char* expected :
         {"<- $66;<token>,", "-> $66;E*", "-> $66;444*", "<- $10;*", "-> $10;", "(too long, dropped)"})
        EXPECT_NE(trace.find(expected), std::string::npos) << expected << "\n" << trace;
    int frames = 0;
    std::istringstream lines(trace);
    for (std::string l; std::getline(lines, l);)
        frames += std::regex_match(l, line) ? 1 : 0;
    EXPECT_EQ(frames, 17); // nine requests (one of them too long, three markers), eight replies
}

TEST(Program, ServesASerialDeviceItIsGiven)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios tio{};
    ::tcgetattr(master, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(master, TCSANOW, &tio);
    SimProcess process({"--device", name});
    EXPECT_EQ(process.readLine(), name);
    ::tcgetattr(slave, &tio);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B57600));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0U);
    LineClient line(master);
    line.write("$13;*");
    EXPECT_EQ(line.readUntilEndsWith("*"), "$13;0*");
    ::close(slave);
}

TEST(Program, HelpAndBadOptions)
{
    {
        SimProcess help({"--help"});
        const std::string text = help.readAll();
        for (const char* option : {"--device", "--control", "--link", "--trace", "hangup", "wrong"})
            EXPECT_NE(text.find(option), std::string::npos) << option;
        EXPECT_EQ(help.stop(), 0);
    }
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--drop=abc"}, {"--device", "/nonexistent/tty"}}) {
        SCOPED_TRACE(args.front());
        SimProcess bad(args);
        EXPECT_EQ(bad.readLine(), "");
        EXPECT_NE(bad.stop(), 0);
        EXPECT_FALSE(bad.errorOutput().empty());
    }
}

} // namespace
} // namespace simtest
