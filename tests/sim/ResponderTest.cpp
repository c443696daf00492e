// Fault injection in-process: each control command changes what the laser puts on the line
// exactly as it says, and the control language rejects what it cannot carry out.
#include "sim/Responder.h"
#include "sim/ControlCommands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sim {
namespace {

// Moves when told and, with `stepPerReadingMs`, at every reading too: time passes while the
// laser answers, as on a busy machine.
class TestClock final : public Clock
{
public:
    // Hands out the current time and only then moves it on by stepPerReadingMs, so with a step of
    // 1 two readings in a row give 0 and then 1, and every reading the responder takes makes later
    // ones later.
    [[nodiscard]] std::int64_t nowMs() const override
    {
        const std::int64_t now = m_nowMs;
        m_nowMs += stepPerReadingMs;
        return now;
    }
    void advance(std::int64_t ms) { m_nowMs += ms; }
    std::int64_t stepPerReadingMs = 0;

private:
    // Mutable so that the const nowMs can move the clock forward.
    mutable std::int64_t m_nowMs = 0;
};

// Each case builds its own Fixture, so faults set by one case never carry over into the next.
struct Fixture
{
    // Declared before responder, so the clock is already constructed when responder is built from
    // it.
    TestClock clock;
    // The text "QX66" given here is what the trace tests expect never to see in a trace line.
    Responder responder{clock, "QX66"};

    // Feeds all the bytes to one receive call and returns every action it produced, in order.
    Response send(const std::string& bytes)
    {
        Response r;
        responder.receive(bytes, r);
        return r;
    }

    // Joins the bytes of every action and fails the test on any action that is not a write, so it
    // suits only responses with no hang-up in them.
    static std::string written(const Response& r)
    {
        std::string all;
        for (const auto& a : r.actions) {
            EXPECT_EQ(a.kind, Action::Kind::Write);
            all += a.bytes;
        }
        return all;
    }
};

struct FaultCase
{
    std::vector<std::string> commands;
    std::string requests;
    std::string expected; // everything written, in order
};

TEST(Responder, FaultsChangeWhatComesBackAsTheySay)
{
    // The expected answer to $10 is built from the default LaserState, so the cases follow its
    // serial number.
    const std::string sn = "$10;" + LaserState{}.serialNumber + "*";
    // Worked readings: with "silent 2" the answers to $12 and $13 are swallowed and the third
    // request, $10, is answered. With "drop 29" before "$31;04*$29;8*$16;*" the reply to 29 is
    // missing, but $16 still reads 8, so the setting was taken. "wrong 29" adds one to a single
    // reply (150 becomes 151, and the next reply is right again). "wrong 29 2 77" puts 77 in two
    // replies. "overlong 17" sends one reply of 120 nines, and then 30 again.
    const std::vector<FaultCase> cases = {
        {{}, "$12;*$10;*", "$12;5*" + sn},
        {{"silent 1"}, "$12;*$10;*", sn},
        {{"silent 2"}, "$12;*$13;*$10;*", sn},
        {{"silent"}, "$12;*$10;*$13;*", ""},
        {{"silent", "talk"}, "$10;*", sn},
        {{"silent", "reset"}, "$10;*", sn},
        {{"drop 29"}, "$29;8*$29;8*", "$29;8*"},
        {{"drop 29"}, "$31;04*$29;8*$16;*", "$31;4*$16;8*"}, // the dropped setting was taken
        {{"drop 12 always"}, "$12;*$12;*$12;*$10;*", sn},
        {{"drop 12 2"}, "$12;*$12;*$12;*", "$12;5*"},
        {{"wrong 29"}, "$29;150*$29;150*", "$29;151*$29;150*"},
        {{"wrong 29 2 77"}, "$29;150*$29;150*$29;150*", "$29;77*$29;77*$29;150*"},
        // In double quotes a wrong value may be empty or hold blanks.
        {{"wrong 30 always \"\""}, "$30;0*", "$30;*"},
        {{"wrong 30 always \" 0\""}, "$30;0*", "$30; 0*"},
        {{"wrong 29 always"}, "$29;199*$29;199*", "$29;200*$29;200*"},
        {{"wrong 30"}, "$30;1*", "$30;2*"},
        {{"wrong 66"}, "$66;QX66," + std::string(81, '0') + "*", "$66;001*"},
        {{"wrong 55"}, "$55;AB12*", "$55;XB12*"},
        {{"refuse 27"}, "$31;08*$27;50*$13;*", "$31;8*$27;E*$13;0*"}, // refused: not taken
        {{"refuse 33 2"}, "$33;5*$33;5*$33;5*", "$33;E*$33;E*$33;5*"},
        {{"ebody"}, "$12;*$12;*", "$E12;5*$12;5*"},
        {{"ebody 13"}, "$12;*$13;*", "$12;5*$E13;0*"},
        {{"nodollar"}, "$12;*$12;*", "12;5*$12;5*"},
        {{"nodollar 10"}, "$12;*$10;*", "$12;5*" + sn.substr(1)},
        {{"overlong 17"}, "$12;*$17;*$17;*", "$12;5*$17;" + std::string(120, '9') + "*$17;30*"},
        {{}, "$99;*$00;*$38;*$12;*", "$12;5*"}, // codes the laser does not know: no answer
        {{}, "\x01\xfe$1x;*$" + std::string(300, '7') + "*$12;*", "$12;5*"},
    };
    for (const auto& c : cases) {
        Fixture f;
        std::string label;
        for (const auto& cmd : c.commands) {
            label += cmd + "; ";
            // An empty return means the command was taken; any other text is the reason it was
            // rejected.
            ASSERT_EQ(f.responder.control(cmd), "") << cmd;
        }
        // The label names the commands and at most 40 bytes of the requests, so a failure names
        // its case even when the request is 300 bytes long.
        SCOPED_TRACE(label + c.requests.substr(0, 40));
        EXPECT_EQ(Fixture::written(f.send(c.requests)), c.expected);
    }
}

// 4096 is the largest burst the control language takes ("garbage 4097" is rejected further down).
TEST(Responder, GarbageBurstComesBeforeTheReplyAndHoldsNoFrameBoundary)
{
    for (int size : {1, 32, 4096}) {
        Fixture f;
        ASSERT_EQ(f.responder.control("garbage " + std::to_string(size)), "");
        const auto r = f.send("$12;*$12;*");
        // Three actions: one burst and then both replies, so the burst comes once, before the
        // first reply only.
        ASSERT_EQ(r.actions.size(), 3U);
        EXPECT_EQ(r.actions[0].bytes.size(), static_cast<std::size_t>(size));
        // With no '$' and no '*' in it, a reader cannot find the start or the end of a frame
        // inside the burst.
        EXPECT_EQ(r.actions[0].bytes.find_first_of("$*"), std::string::npos);
        EXPECT_EQ(r.actions[1].bytes, "$12;5*");
        EXPECT_EQ(r.actions[2].bytes, "$12;5*");
    }
}

// A code after the time limits the delay to replies with that code: "delay 250 29" holds back the
// reply to 29 and lets the reply to 12 go at 0.
TEST(Responder, DelayHoldsRepliesBack)
{
    struct Case
    {
        std::string command;
        std::vector<std::int64_t> delays; // for replies to 12 and 29
    };
    for (const auto& c :
         std::vector<Case>{{"delay 0", {0, 0}}, {"delay 300", {300, 300}}, {"delay 250 29", {0, 250}}}) {
        Fixture f;
        SCOPED_TRACE(c.command);
        ASSERT_EQ(f.responder.control(c.command), "");
        const auto r = f.send("$12;*$29;5*");
        ASSERT_EQ(r.actions.size(), 2U);
        EXPECT_EQ(r.actions[0].delayMs, c.delays[0]);
        EXPECT_EQ(r.actions[1].delayMs, c.delays[1]);
    }
}

// "$12;5*" has six bytes, so "trickle 20" writes one byte per action at 0, 20, 40, 60, 80 and 100.
// "delay 100" moves the first byte to 100, and "trickle 0" turns trickling off again, leaving one
// write.
TEST(Responder, TrickleSpreadsTheBytesOfAReplyOverTime)
{
    struct Case
    {
        std::vector<std::string> commands;
        std::string requests;
        std::vector<std::int64_t> dueMs; // of every write, in order
        std::string written;
        std::vector<std::string> traced;
    };
    const std::string slow12 = "$12;5* (byte by byte)";
    const std::string last12 = "$12;5* (last byte)";
    // In the "trickle 1", "garbage 2" case the two burst bytes and the six reply bytes each get
    // their own write, so there are eight writes at 0 to 7 and four traced actions.
    const std::vector<Case> cases = {
        {{"trickle 20"}, "$12;*", {0, 20, 40, 60, 80, 100}, "$12;5*", {slow12, last12}},
        {{"trickle 20 13"},
         "$12;*$13;*",
         {0, 0, 20, 40, 60, 80, 100},
         "$12;5*$13;0*",
         {"$12;5*", "$13;0* (byte by byte)", "$13;0* (last byte)"}},
        {{"trickle 5", "delay 100"}, "$12;*", {100, 105, 110, 115, 120, 125}, "$12;5*", {slow12, last12}},
        {{"trickle 20", "trickle 0"}, "$12;*", {0}, "$12;5*", {"$12;5*"}},
        {{"trickle 1", "garbage 2"}, "$12;*", {0, 1, 2, 3, 4, 5, 6, 7}, "", {"", "", slow12, last12}},
    };
    for (const auto& c : cases) {
        Fixture f;
        for (const auto& cmd : c.commands)
            ASSERT_EQ(f.responder.control(cmd), "") << cmd;
        SCOPED_TRACE(c.commands.front());
        const auto r = f.send(c.requests);
        std::vector<std::int64_t> due;
        for (const auto& a : r.actions)
            due.push_back(a.delayMs);
        EXPECT_EQ(due, c.dueMs);
        // The trace shows each reply whole with its first byte and with its last.
        std::vector<std::string> traced;
        // Actions marked untraced are skipped. A traced action shows its traceAs text when it has
        // one, and otherwise the escaped bytes.
        for (const auto& a : r.actions) {
            if (!a.untraced)
                traced.push_back(a.traceAs.empty() ? traceText(a.bytes) : a.traceAs);
        }
        ASSERT_EQ(traced.size(), c.traced.size());
        for (std::size_t i = 0; i < traced.size(); ++i) {
            // An empty expected entry accepts any text, because the burst bytes are not fixed.
            if (!c.traced[i].empty()) { // a garbage burst is whatever it is
                EXPECT_EQ(traced[i], c.traced[i]);
            }
        }
        const std::string all = Fixture::written(r);
        EXPECT_TRUE(all.ends_with("$12;5*") || all.ends_with("$13;0*")) << all;
        // An empty expected text checks only how the output ends, as in the garbage case.
        if (!c.written.empty()) {
            EXPECT_EQ(all, c.written);
        }
    }
}

// The delays of all actions, in the order they were produced.
std::vector<std::int64_t> dueTimes(const Response& r)
{
    std::vector<std::int64_t> due;
    for (const auto& a : r.actions)
        due.push_back(a.delayMs);
    return due;
}

// One reply at a time, in the order of the requests: a trickled or held-back reply is never
// overtaken or mixed byte by byte with the next, whether the requests came together or apart,
// and however much time passes while the laser answers them.
TEST(Responder, RepliesGoOutOneAtATimeInOrder)
{
    struct Case
    {
        std::vector<std::string> commands;
        std::vector<std::string> sends;  // each received on its own, one after the other
        // When given as two sends, the second goes in only after the responder has returned the
        // actions for the first.
        std::vector<std::int64_t> dueMs; // from when the first send came in
    };
    // With "trickle 5", the six bytes of the 12 reply go at 0 to 25. The 13 reply starts at 25,
    // where the first one ended, and not at its own receipt. With "delay 200 12", "trickle 10 13"
    // the trickled 13 reply waits for the held-back 12 reply and starts at 200.
    const std::vector<Case> cases = {
        {{"trickle 5"}, {"$12;*$13;*"}, {0, 5, 10, 15, 20, 25, 25, 30, 35, 40, 45, 50}},
        {{"trickle 5"}, {"$12;*", "$13;*"}, {0, 5, 10, 15, 20, 25, 25, 30, 35, 40, 45, 50}},
        {{"delay 200 12"}, {"$12;*$13;*"}, {200, 200}},
        {{"delay 200 12", "trickle 10 13"}, {"$12;*", "$13;*"}, {200, 200, 210, 220, 230, 240, 250}},
    };
    // With a step of 1 each send is received a little later, yet the expected times stay the same.
    // Each delay therefore has to count from that send's own receipt.
    for (const std::int64_t step : {0, 1}) {
        for (const auto& c : cases) {
            Fixture f;
            f.clock.stepPerReadingMs = step;
            for (const auto& cmd : c.commands)
                ASSERT_EQ(f.responder.control(cmd), "") << cmd;
            SCOPED_TRACE(c.commands.back() + " / " + std::to_string(c.sends.size()) +
                         " sends / clock moves " + std::to_string(step) + " ms a reading");
            std::vector<std::int64_t> due;
            std::string all;
            std::optional<std::int64_t> firstCameAt;
            for (const auto& bytes : c.sends) {
                const auto r = f.send(bytes);
                // value_or keeps the receipt time of the first send for all later sends.
                firstCameAt = firstCameAt.value_or(r.receivedAtMs);
                for (const std::int64_t delay : dueTimes(r))
                    due.push_back(r.receivedAtMs + delay - *firstCameAt);
                all += Fixture::written(r);
            }
            EXPECT_EQ(due, c.dueMs);
            EXPECT_EQ(all, "$12;5*$13;0*");
        }
    }
}

TEST(Responder, AReplyAfterTheLastOneIsOutGoesAtOnce)
{
    Fixture f;
    ASSERT_EQ(f.responder.control("trickle 5"), "");
    (void)f.send("$12;*");
    // After 100 ms the six bytes of the $12 reply (last one at 25) are out, so the $13 reply
    // starts at 0 from its own receipt.
    f.clock.advance(100);
    EXPECT_EQ(dueTimes(f.send("$13;*")), (std::vector<std::int64_t>{0, 5, 10, 15, 20, 25}));
    f.responder.lineDropped(); // what was queued is gone with the line
    (void)f.send("$12;*");
    // After the drop only the $12 sent just now is queued; its bytes run from 0 to 25, so the $13
    // reply waits until 25.
    EXPECT_EQ(dueTimes(f.send("$13;*")).front(), 25);
}

TEST(Responder, HangUpReplacesTheNextReply)
{
    // Without a time, reopenMs is -1; with one, it carries that time.
    for (const auto& [command, reopen] :
         std::vector<std::pair<std::string, int>>{{"hangup", -1}, {"hangup 500", 500}}) {
        Fixture f;
        SCOPED_TRACE(command);
        ASSERT_EQ(f.responder.control(command), "");
        auto r = f.send("$12;*");
        ASSERT_EQ(r.actions.size(), 1U);
        EXPECT_EQ(r.actions[0].kind, Action::Kind::HangUp);
        EXPECT_EQ(r.actions[0].reopenMs, reopen);
        // The hang-up replaces only one reply; the next request is answered normally.
        EXPECT_EQ(Fixture::written(f.send("$12;*")), "$12;5*"); // once only
    }
}

TEST(Responder, UnplugIsLeftForTheLineOwnerAndAnswersGoOn)
{
    for (const auto& [command, reopen] :
         std::vector<std::pair<std::string, int>>{{"unplug", -1}, {"unplug 250", 250}}) {
        Fixture f;
        SCOPED_TRACE(command);
        ASSERT_EQ(f.responder.control(command), "");
        // The responder only records the unplug in faults().unplugNow (-1 without a time) and
        // keeps answering; acting on it is up to the line owner.
        EXPECT_EQ(f.responder.faults().unplugNow, reopen);
        EXPECT_EQ(Fixture::written(f.send("$12;*")), "$12;5*");
    }
}

TEST(Responder, InputsCanBeSetFromTheControlLanguage)
{
    Fixture f;
    for (const char* cmd : {"set db25 129", "set mo 1", "set pa 1", "set alarm 6 1", "set power 35"})
        ASSERT_EQ(f.responder.control(cmd), "") << cmd;
    // "set alarm 6 1" turns the last of the six digits in the $18 reply to 1; the other set values
    // come back as they were given.
    EXPECT_EQ(Fixture::written(f.send("$12;*$14;*$15;*$18;*$13;*")),
              "$12;129*$14;1*$15;1*$18;000001*$13;35*");
    ASSERT_EQ(f.responder.control("set emission 1"), "");
    // Once emission is set, a $29 setting is refused with E.
    EXPECT_EQ(Fixture::written(f.send("$29;9*")), "$29;E*");
}

TEST(Responder, RejectsCommandsItCannotCarryOut)
{
    // These go one past each accepted range: delay 600001, garbage 0 and 4097, trickle 10001, db25
    // 256, alarm 7, mo 2. Also listed are missing or extra arguments and text where a number
    // belongs.
    for (const char* cmd :
         {"bogus",          "drop",          "drop abc",     "drop 100",   "drop 29 0",   "drop 29 2 3",
          "wrong 29 1 a$b", "wrong 29 1 a*", "refuse",       "delay",      "delay -1",    "delay 600001",
          "delay 5 x",      "garbage 0",     "garbage 4097", "overlong x", "ebody 12 13", "nodollar -1",
          "hangup x",       "silent 0",      "silent x",     "talk 1",     "set",         "set db25 256",
          "set alarm 7 1",  "set mo 2",      "set volume 3", "reset now",  "unplug x",    "unplug 1 2",
          "trickle",        "trickle 10001", "trickle 5 x"}) {
        Fixture f;
        EXPECT_NE(f.responder.control(cmd), "") << cmd;
        // A plain $12 still gets its default answer, so a rejected command left no fault behind.
        EXPECT_EQ(Fixture::written(f.send("$12;*")), "$12;5*") << cmd; // nothing changed
    }
    Fixture f;
    // A line of blanks is taken as a command that does nothing.
    EXPECT_EQ(f.responder.control("   "), "");
}

TEST(Responder, TraceShowsFramesAndMasksTheWriteToken)
{
    Fixture f;
    const auto r = f.send("$66;QX66," + std::string(81, '1') + "*$12;*\x01");
    // Two lines for two frames; the trailing \x01 is not a frame and gives no trace line.
    ASSERT_EQ(r.trace.size(), 2U);
    EXPECT_EQ(r.trace[0], "<- $66;<token>," + std::string(81, '1') + "*");
    EXPECT_EQ(r.trace[1], "<- $12;*");
    // traceText writes control bytes and the backslash as \xNN, so traced text never holds a raw
    // control byte.
    EXPECT_EQ(traceText("$12;\x01\\*"), "$12;\\x01\\x5C*");
    // Replies are shown as they are: the echo of a write carries no token field.
    EXPECT_EQ(f.responder.tracedReply("$66;111*"), "$66;111*");
    EXPECT_EQ(f.responder.tracedReply("$66;QX66*"), "$66;<token>*");
}

TEST(Responder, TraceNeverShowsAWriteTokenHoweverTheFrameIsBroken)
{
    const std::string block(81, '1');
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string traced; // the first trace line
    };
    // Masking does not depend on the frame being whole. With ':' instead of ';' the separator
    // disappears into the mask, and an over-long frame is cut and marked as dropped. Masking still
    // applies when the token sits in a frame other than 66.
    const std::vector<Case> cases = {
        {"whole", "$66;QX66," + block + "*", "<- $66;<token>," + block + "*"},
        {"another token", "$66;Ab12," + block + "*", "<- $66;<token>," + block + "*"},
        {"no block", "$66;QX66*", "<- $66;<token>*"},
        {"no comma", "$66;QX66" + block + "*", "<- $66;<token>*"},
        {"another separator", "$66:QX66," + block + "*", "<- $66<token>," + block + "*"},
        {"over-long", "$66;QX66," + block + "12345*", "<- $66;<token>," + block + "... (too long, dropped)"},
        {"over-long without comma", "$66;QX66" + std::string(100, '2') + "*",
         "<- $66;<token>... (too long, dropped)"},
        {"malformed", "$x66;QX66*", "<- $x66;<token>* (malformed, no reply)"},
        {"token in another frame", "$12;QX66*", "<- $12;<token>*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const auto r = f.send(c.bytes);
        ASSERT_FALSE(r.trace.empty());
        EXPECT_EQ(r.trace[0], c.traced);
        // No trace line of any case may hold either token text, not only the first line.
        for (const auto& line : r.trace) {
            EXPECT_EQ(line.find("QX66"), std::string::npos) << line;
            EXPECT_EQ(line.find("Ab12"), std::string::npos) << line;
        }
        // Replies shown through tracedReply must not show the token either.
        for (const auto& a : r.actions)
            EXPECT_EQ(f.responder.tracedReply(a.bytes).find("QX66"), std::string::npos);
    }
}

TEST(Responder, HelpListsEveryCommandItUnderstands)
{
    // Each command takes " ?" as its argument, so a wrong argument is fine here; only an unknown
    // name fails.
    for (const auto& c : controlCommands()) {
        Fixture f;
        // Every listed command is known: at worst its arguments are wrong, never its name.
        EXPECT_EQ(f.responder.control(std::string(c.name) + " ?").find("unknown command"), std::string::npos)
            << c.name;
    }
}

} // namespace
} // namespace sim
