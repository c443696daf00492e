// Assembling received bytes into reply bodies and cutting them.
#include "protocol/Receiver.h"

#include "protocol/Conversions.h"
#include "protocol/DispatchTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using protocol::ReceiverState;
using protocol::ReplyCut;
using protocol::replyCut;
using protocol::ReplyCuts;

// Plays the panel's part: every completed body is cut and the buffer cleared afterwards.
struct Feed
{
    // The cuts of each completed body in the order they came, the count of bytes that raised the E
    // box, and the counts of opened and closed frame marks.
    std::vector<ReplyCuts> dispatched;
    int eBoxes = 0;
    int opened = 0;
    int closed = 0;
};

// The state is passed in and kept, so a test can feed a line in pieces. The cuts are taken before
// clearBody, because clearBody zeroes the buffer the cuts are read from.
Feed feed(ReceiverState& state, const std::string& bytes)
{
    Feed result;
    for (char c : bytes) {
        const protocol::ByteEffect effect = protocol::acceptByte(state, static_cast<unsigned char>(c));
        result.opened += effect.mark == protocol::FrameMark::Opened;
        result.closed += effect.mark == protocol::FrameMark::Closed;
        result.eBoxes += effect.raiseEBox;
        if (effect.dispatch) {
            result.dispatched.push_back(protocol::takeCuts(state));
            protocol::clearBody(state);
        }
    }
    return result;
}

// The expected cuts of the last dispatched body: the code, the three-, four- and twelve-character
// payload cuts, and the whole body.
struct CutCase
{
    const char* name;
    std::string bytes;
    std::size_t dispatches;
    std::string code, shortPayload, fourPayload, longPayload, body; // of the last dispatch
};

TEST(Receiver, CutsOfTheLastCompletedBody)
{
    // The payload cuts are prefixes of one payload: "$17;40001*" gives 400, 4000 and 40001. The
    // code is the first two characters and the payload starts at the fourth whatever the third is,
    // which is why "$13x45*" still yields 13 and 45. A lone "*" dispatches an empty body.
    const CutCase cases[] = {
        {"status reply", "$13;45*", 1, "13", "45", "45", "45", "13;45"},
        {"PRR of four digits", "$17;4000*", 1, "17", "400", "4000", "4000", "17;4000"},
        {"PRR of five digits", "$17;40001*", 1, "17", "400", "4000", "40001", "17;40001"},
        {"long payload stops at 12", "$10;ABCDEFGHIJKLMNOP*", 1, "10", "ABC", "ABCD", "ABCDEFGHIJKL",
         "10;ABCDEFGHIJKLMNOP"},
        {"separator not examined", "$13x45*", 1, "13", "45", "45", "45", "13x45"},
        {"empty body", "$*", 1, "", "", "", "", ""},
        {"star without dollar", "*", 1, "", "", "", "", ""},
        {"code only", "$36*", 1, "36", "", "", "", "36"},
        // "$" mid-frame restarts at 0 without clearing: the abandoned 12;4001 shows through.
        {"dollar mid-frame", "$12;4001$13;5*", 1, "13", "500", "5001", "5001", "13;5001"},
        // A frame without its "$" lands behind the previous body; position 0 is NUL.
        {"frame without dollar", "$12;1*13;45*", 2, "", "", "", "", ""},
        {"NUL byte ends the cuts",
         std::string("$13;4\0"
                     "5*",
                     8),
         1, "13", "4", "4", "4", "13;4"},
        {"two frames back to back", "$12;255*$13;45*", 2, "13", "45", "45", "45", "13;45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiverState state;
        const Feed result = feed(state, c.bytes);
        // The count is asserted first, so back() never runs on an empty vector.
        ASSERT_EQ(result.dispatched.size(), c.dispatches);
        const ReplyCuts& cuts = result.dispatched.back();
        EXPECT_EQ(cuts.code, c.code);
        EXPECT_EQ(replyCut(cuts, ReplyCut::Short), c.shortPayload);
        EXPECT_EQ(replyCut(cuts, ReplyCut::Four), c.fourPayload);
        EXPECT_EQ(replyCut(cuts, ReplyCut::Long), c.longPayload);
        EXPECT_EQ(replyCut(cuts, ReplyCut::Body), c.body);
        EXPECT_EQ(replyCut(cuts, ReplyCut::AlarmCounters), c.longPayload); // two digits for each of six
        EXPECT_EQ(replyCut(cuts, ReplyCut::None), "");
    }
}

TEST(Receiver, FrameMarksFollowDollarAndStar)
{
    ReceiverState state;
    // Every "$" opens and every "*" closes, the doubled "$" and the stray "*" after "xx" included.
    // Each "*" dispatches, so three bodies come out, and the completed flag is down after the last
    // one.
    const Feed result = feed(state, "$12;1*xx*$$13;4*");
    EXPECT_EQ(result.opened, 3);
    EXPECT_EQ(result.closed, 3);
    EXPECT_EQ(result.dispatched.size(), 3u);
    EXPECT_FALSE(state.bFrameDone);
}

TEST(Receiver, BytesBetweenFramesStayUntilTheNextDispatch)
{
    ReceiverState state;
    feed(state, "$12;1*");
    // The body "12;1" has four characters, so bytes after the frame are written from position 4.
    EXPECT_EQ(state.nRecvPos, 4); // "*" does not reset the position
    feed(state, "xy");
    EXPECT_EQ(std::string(state.szRecv.data() + 4, 2), "xy");
    feed(state, "$13;");
    EXPECT_EQ(std::string(state.szRecv.data() + 4, 2), "xy"); // "$" does not remove them
    const Feed last = feed(state, "5*");
    ASSERT_EQ(last.dispatched.size(), 1u);
    // "$13;" overwrites positions 0 to 2 and "5" lands at position 3. The "xy" left at positions 4
    // and 5 join the body, and the short cut starting at position 3 reads "5xy".
    EXPECT_EQ(last.dispatched[0].body, "13;5xy");
    EXPECT_EQ(replyCut(last.dispatched[0], ReplyCut::Short), "5xy");
    for (char c : state.szRecv)
        ASSERT_EQ(c, '\0'); // the dispatch does
}

struct EBoxCase
{
    const char* name;
    std::string bytes;
    int boxes;
};

TEST(Receiver, EBoxOncePerBodyBeginningWithE)
{
    // The box is raised when an "E" is received at position 0. In "$E$*" the second "$" returns to
    // the stale "E" without a new box. In "$*E12*" the empty dispatch leaves the position at 0, so
    // the "E" between frames raises one.
    const EBoxCase cases[] = {
        {"dollar E star", "$E*", 1},
        {"long refusal body", "$E01 refused*", 1},
        {"two refusals", "$E*$E1*", 2},
        {"E later in the body", "$13;E5*", 0},
        {"E after dollar restart", "$13;4$E2*", 1},
        {"stale E not re-raised by a dollar", "$E$*", 1},
        {"E between frames at position 0", "$*E12*", 1},
        {"no E", "$12;255*", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiverState state;
        EXPECT_EQ(feed(state, c.bytes).eBoxes, c.boxes);
    }
}

TEST(Receiver, OverlongBodyNeverWritesPastTheBuffer)
{
    ReceiverState state;
    // The 500 digits are kept only up to kRecvSize, and the position stops there instead of
    // running past the buffer.
    const Feed overlong = feed(state, "$" + std::string(500, '7') + "*");
    ASSERT_EQ(overlong.dispatched.size(), 1u);
    EXPECT_EQ(overlong.dispatched[0].body, std::string(protocol::kRecvSize, '7'));
    EXPECT_EQ(state.nRecvPos, static_cast<int>(protocol::kRecvSize));

    // A line that sends no "$" for a long time: the position stops at the end.
    feed(state, std::string(100000, 'x'));
    EXPECT_EQ(state.nRecvPos, static_cast<int>(protocol::kRecvSize));

    // The longest body of the protocol is still received whole afterwards.
    const std::string body88 = "88;" + std::string(81, '4');
    // The "$" restarts at position 0, so the 84 characters of a code 88 body, "88;" and 81 digits,
    // arrive whole after the flood.
    const Feed next = feed(state, "$" + body88 + "*");
    ASSERT_EQ(next.dispatched.size(), 1u);
    EXPECT_EQ(next.dispatched[0].body, body88);
}

TEST(Receiver, EveryCatalogueReplyArrivesWhole)
{
    for (const protocol::ReplyRow& row : protocol::replyRows()) {
        SCOPED_TRACE("code " + std::to_string(row.code));
        // The longest body each code can carry: the 84 of the block read, the longest payload cut
        // for every other.
        std::size_t longestCut = 0;
        // The payload is as long as the widest cut of any kind, so every cut of it can be checked
        // against its full width.
        for (std::size_t kind = 0; kind < protocol::kReplyCutKinds; ++kind)
            longestCut = std::max(longestCut, protocol::cutWidth(static_cast<ReplyCut>(kind)));
        const std::string payload =
            row.code == 88 ? std::string(81, '9')
                           : std::string("123456789ABCDEFGHIJKLMNOPQRSTUV").substr(0, longestCut);
        const std::string body = std::to_string(row.code) + ";" + payload;
        ReceiverState state;
        feed(state, "$12;" + std::string(90, 'z') + "*"); // leave junk behind: the next "$" restarts
        const Feed result = feed(state, "$" + body + "*");
        ASSERT_EQ(result.dispatched.size(), 1u);
        const ReplyCuts& cuts = result.dispatched[0];
        // The two-character code must convert back to the row's number.
        EXPECT_EQ(protocol::toNumber(cuts.code), row.code);
        EXPECT_EQ(cuts.body, body);
        // A Body cut returns the whole body, while every other cut returns the first cutWidth
        // characters of the payload.
        EXPECT_EQ(replyCut(cuts, row.cut),
                  row.cut == ReplyCut::Body ? body : payload.substr(0, protocol::cutWidth(row.cut)));
        for (std::size_t kind = 0; kind < protocol::kReplyCutKinds; ++kind) {
            const auto cut = static_cast<ReplyCut>(kind);
            if (cut != ReplyCut::Body) {
                EXPECT_EQ(replyCut(cuts, cut), payload.substr(0, protocol::cutWidth(cut)));
            }
        }
    }
}

} // namespace
