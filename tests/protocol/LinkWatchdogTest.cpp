// The link watchdog's rule: which bytes make a complete reply, and the verdict of each look.
#include "protocol/LinkWatchdog.h"
#include "protocol/Receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using protocol::ReplyScanner;
using protocol::WatchdogVerdict;

std::size_t repliesIn(std::string_view bytes)
{
    ReplyScanner scanner;
    return scanner.take({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

struct ScanCase
{
    std::string bytes;
    std::size_t replies;
};

TEST(ReplyScanner, FindsCompleteRepliesOnly)
{
    const std::string longest = "$88;" + std::string(protocol::kLongestReplyBody - 3, '7') + "*";
    const std::string overlong = "$88;" + std::string(protocol::kLongestReplyBody - 2, '7') + "*";
    const ScanCase cases[] = {
        {"$12;165*", 1},
        {"$31;E01*", 1}, // a refusal is a reply
        {"$99;1*", 1},   // a code outside the catalogue still shows the laser answers
        {"$13;*", 1},    // an empty payload
        {"$12;165*$13;1*", 2},
        {"xxxx$12;165*yyyy", 1},     // noise around a reply
        {"$12;1$13;1*", 1},          // a "$" starts afresh: only the second frame ends
        {"$12;165", 0},              // a partial frame that never ends
        {std::string(4096, 'x'), 0}, // a flood without a frame
        {"x*x*x*x*", 0},             // frame ends with no frame begun
        {"12;165*", 0},              // no "$"
        {"$E01*", 0},                // no code
        {"$1;2*", 0},                // one digit
        {"$12*", 0},                 // no ";"
        {"$1x;5*", 0},               // not digits
        {"$12:5*", 0},               // not ";"
        {longest, 1},                // as long as the receiver holds
        {overlong, 0},               // longer than any reply
        {overlong + "$12;1*", 1},    // the line recovers at the next "$"
        {"$12;1" + std::string(200, 'x') + "*", 0},
    };
    for (const ScanCase& c : cases)
        EXPECT_EQ(repliesIn(c.bytes), c.replies) << c.bytes.substr(0, 40);
}

TEST(ReplyScanner, AFrameCutBetweenReadsIsFoundAtItsLastByte)
{
    ReplyScanner scanner;
    const std::string frame = "$12;165*";
    for (std::size_t i = 0; i + 1 < frame.size(); ++i)
        EXPECT_FALSE(scanner.take(static_cast<unsigned char>(frame[i]))) << i;
    EXPECT_TRUE(scanner.take('*'));
    // A purge throws the rest of a begun frame away: its end alone is no reply.
    (void)scanner.take({reinterpret_cast<const unsigned char*>("$12;16"), 6});
    scanner.reset();
    EXPECT_FALSE(scanner.take('*'));
}

TEST(ReplyScanner, EveryReplyFoundIsABodyTheReceiverDispatches)
{
    // The scanner is stricter than the receiver (which also ends a frame that never began), never
    // looser: a reply it counts is one the panel handles, with the same code.
    const std::string lines[] = {"$12;165*xx$13;1*", "x$E$12;0*", "$1*$45;1*", "$$12;9**", "$12;1$13;2*"};
    for (const std::string& line : lines) {
        protocol::ReceiverState state;
        ReplyScanner scanner;
        std::vector<std::string> counted;
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            const bool reply = scanner.take(byte);
            const protocol::ByteEffect effect = protocol::acceptByte(state, byte);
            if (reply) {
                ASSERT_TRUE(effect.dispatch) << line;
                counted.push_back(protocol::takeCuts(state).code);
                protocol::clearBody(state);
            } else if (effect.dispatch) {
                (void)protocol::takeCuts(state);
                protocol::clearBody(state);
            }
        }
        for (const std::string& code : counted)
            EXPECT_EQ(code.size(), 2u) << line;
    }
}

// A watchdog's looks, one a period: the replies counted so far and what the period was like.
struct Look
{
    std::uint64_t replies;
    bool box = false;
    bool kept = true;
    bool inHand = false;
};

std::vector<WatchdogVerdict> verdicts(std::initializer_list<Look> looks)
{
    protocol::LinkWatchdog watchdog;
    watchdog.begin(0);
    std::vector<WatchdogVerdict> out;
    for (const Look& look : looks)
        out.push_back(watchdog.look({look.replies, look.inHand, look.box, look.kept}));
    return out;
}

using V = WatchdogVerdict;

TEST(LinkWatchdog, ALaserIsAliveOnRepliesReadInThePeriod)
{
    EXPECT_EQ(verdicts({{1}, {5}, {6}}), (std::vector<V>{V::Alive, V::Alive, V::Alive}));
    EXPECT_EQ(verdicts({{1}, {1}}), (std::vector<V>{V::Alive, V::Silent}));
    EXPECT_EQ(verdicts({{0}}), (std::vector<V>{V::Silent})); // never answered
}

TEST(LinkWatchdog, APeriodNotKeptDefersTheVerdictOncePerSilence)
{
    // Held up on every period, the laser silent: the second look drops it.
    EXPECT_EQ(verdicts({{1}, {1, false, false}, {1, false, false}}),
              (std::vector<V>{V::Alive, V::Deferred, V::Silent}));
    // A reply after a deferred look counts, and a later silence may be deferred again.
    EXPECT_EQ(verdicts({{0, false, false}, {1, false, false}, {1, false, false}, {1}}),
              (std::vector<V>{V::Deferred, V::Alive, V::Deferred, V::Silent}));
    // A kept period judges at once.
    EXPECT_EQ(verdicts({{1}, {1, false, true}}), (std::vector<V>{V::Alive, V::Silent}));
}

TEST(LinkWatchdog, ABoxInsideAByteHoldsAndTheLookAfterItMayDefer)
{
    // However long the box stands, nothing is judged; after it the laser has one period more.
    EXPECT_EQ(verdicts({{1}, {1, true}, {1, true}, {1, true}, {1}, {1}}),
              (std::vector<V>{V::Alive, V::Held, V::Held, V::Held, V::Deferred, V::Silent}));
    // Replies read before the box do not count for the period after it.
    EXPECT_EQ(verdicts({{1}, {2, true}, {2}, {2}}),
              (std::vector<V>{V::Alive, V::Held, V::Deferred, V::Silent}));
    EXPECT_EQ(verdicts({{1}, {1, true}, {2}}), (std::vector<V>{V::Alive, V::Held, V::Alive}));
}

TEST(LinkWatchdog, AReplyWaitingToBeHandledKeepsTheLink)
{
    // The laser answered; the reader has not handled the reply, so it has not asked on: however
    // many looks pass, the silence is the reader's. Once handled, silence counts again.
    EXPECT_EQ(verdicts({{1}, {1, false, true, true}, {1, false, true, true}, {1, false, true, true}, {1}}),
              (std::vector<V>{V::Alive, V::Alive, V::Alive, V::Alive, V::Silent}));
}

TEST(LinkWatchdog, BeginTakesTheCountSoFarAsTheStart)
{
    protocol::LinkWatchdog watchdog;
    watchdog.begin(0);
    EXPECT_EQ(watchdog.look({0, false, false, false}), V::Deferred);
    watchdog.begin(40); // a new connection: replies of the last one do not count
    EXPECT_EQ(watchdog.look({40, false, false, true}), V::Silent);
    watchdog.begin(40);
    EXPECT_EQ(watchdog.look({40, false, false, false}), V::Deferred); // the deferral is not used up
}

} // namespace
