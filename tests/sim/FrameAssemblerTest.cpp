// The laser's receiver: byte streams in, requests out; noise, restarts, malformed and
// over-long frames as a laser handles them.
#include "sim/FrameAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

using namespace std::string_literals;

// Feeds the bytes one at a time and turns each outcome other than None into a line of text, so a
// whole stream can be compared with one list of expected lines.
std::vector<std::string> assemble(const std::string& bytes, FrameAssembler& assembler)
{
    std::vector<std::string> out;
    for (char b : bytes) {
        auto r = assembler.feed(b);
        switch (r.outcome) {
        case FrameAssembler::Outcome::None:
            break;
        case FrameAssembler::Outcome::Request:
            out.push_back("request " + std::to_string(r.request.code) + " [" + r.request.payload + "]");
            break;
        case FrameAssembler::Outcome::Malformed:
            out.push_back("malformed [" + r.body + "]");
            break;
        case FrameAssembler::Outcome::Overlong:
            // Even an over-long frame must report a body no longer than kMaxRequestBody, so the
            // assembler's buffer stays bounded.
            EXPECT_LE(r.body.size(), kMaxRequestBody);
            out.push_back("overlong");
            break;
        }
    }
    return out;
}

TEST(FrameAssembler, TurnsByteStreamsIntoRequests)
{
    const std::string block81(81, '5');
    struct Case
    {
        std::string bytes;
        std::vector<std::string> expected;
    };
    // In the longest request the body between "$" and "*" is "66;QX66," plus 81 digits, 89
    // characters; one more digit makes it over-long. A "$" inside an over-long frame drops it
    // without a report, while a "*" reports it.
    const std::vector<Case> cases = {
        {"$12;*", {"request 12 []"}},
        {"$29;150*$30;1*", {"request 29 [150]", "request 30 [1]"}},
        {"noise\x01\xff$13;45*", {"request 13 [45]"}}, // bytes between frames are ignored
        {"$12;40$13;5*", {"request 13 [5]"}},          // "$" abandons the open frame
        {"*12;*", {}},                                 // "*" outside a frame closes nothing
        {"$*", {"malformed []"}},
        {"$1x;*", {"malformed [1x;]"}},
        {"$E2;1*", {"malformed [E2;1]"}},
        {"$12*", {"request 12 []"}},      // no separator: the code is still read
        {"$13:45*", {"request 13 [45]"}}, // the separator is not examined
        {"$66;QX66," + block81 + "*", {"request 66 [QX66," + block81 + "]"}}, // the longest request
        {"$66;QX66," + block81 + "9*", {"overlong"}},
        {"$" + std::string(5000, '1') + "*$10;*", {"overlong", "request 10 []"}},
        {"$" + std::string(5000, '1') + "$10;*", {"request 10 []"}},
        {"$12;\0*"s, {"request 12 [\0]"s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        // A fresh assembler for each case keeps an unfinished frame from leaking into the next
        // one.
        FrameAssembler assembler;
        EXPECT_EQ(assemble(c.bytes, assembler), c.expected);
        // Every case ends on a closed frame or never opens one, so nothing stays open.
        EXPECT_FALSE(assembler.frameOpen());
    }
}

TEST(FrameAssembler, StaysBoundedOnAnEndlessFrame)
{
    FrameAssembler assembler;
    EXPECT_TRUE(assemble("$", assembler).empty());
    // A mebibyte without "*" reports nothing and leaves the frame open; the closing "*" then
    // reports it as over-long, and the next frame parses normally.
    EXPECT_TRUE(assemble(std::string(1 << 20, 'x'), assembler).empty());
    EXPECT_TRUE(assembler.frameOpen());
    EXPECT_EQ(assemble("*$12;*", assembler), (std::vector<std::string>{"overlong", "request 12 []"}));
}

} // namespace
} // namespace sim
