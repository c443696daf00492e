// The link watchdog against what really arrives on the line: the port object reads a pseudo-
// terminal that the test writes as the laser (or as noise), the watchdog looks on virtual time.
// A dead laser behind a noisy line is dropped with "$30;0*" on the line; a live one is kept,
// also when its reply comes while the window thread has not taken the port's notice of a write.
#include "LinkFixture.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using testing_support::waitFor;

// Waits without dispatching, as a window thread that is busy elsewhere would, until `done`
// holds or `boundMs` of real time have passed.
bool waitWithoutDispatching(const std::function<bool()>& done, int boundMs = 5000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < boundMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

class WatchdogOnTheLine : public LinkFixture
{
protected:
    // Polling runs and every frame queued so far has left: the monitor thread reads again.
    void pollingWithNothingPending()
    {
        connectAndPoll();
        ASSERT_TRUE(waitFor([&] { return dlg->m_port.writesNoticed() == framesQueued; }));
    }

    // The laser (or the noise) writes `bytes`; the panel has handled them when this returns.
    void onTheLine(std::string_view bytes)
    {
        // A frame still to be written would purge the bytes before the port read them.
        ASSERT_TRUE(waitFor([&] { return dlg->m_port.writesNoticed() == framesQueued; }));
        const std::uint64_t before = dlg->m_port.bytesReceived();
        ASSERT_TRUE(pty.write(bytes));
        ASSERT_TRUE(waitFor([&] {
            return dlg->m_port.bytesReceived() >= before + bytes.size() && !dlg->m_port.isWaitingForOwner();
        })) << "the port did not read and hand over "
            << bytes.size() << " bytes";
    }

    // Virtual time moves on by `ms` in steps of `stepMs`; `each` runs before every step. Returns
    // the virtual milliseconds until the panel went offline, or -1 if it stayed connected.
    int runFor(int ms, int stepMs, const std::function<void()>& each)
    {
        for (int t = 0; t < ms; t += stepMs) {
            each();
            clock.advance(stepMs);
            if (!dlg->m_bConnected)
                return t + stepMs;
        }
        return -1;
    }

    // Whether "$30;0*" has reached the line (the release writes it before the port closes).
    [[nodiscard]] bool offWasWritten()
    {
        std::string line;
        return waitFor([&] {
            line += pty.takeReceived();
            return line.find("$30;0*") != std::string::npos;
        });
    }
};

TEST_F(WatchdogOnTheLine, ASilentLaserBehindAFloodOfNoiseIsDroppedInTheWindow)
{
    pollingWithNothingPending();
    onTheLine("$37;25*"); // the laser's last reply, a chain's end: nothing more is asked of it
    // 32 bytes with no frame end every 10 ms, as from a device printing at the wrong speed.
    const int droppedMs = runFor(20'000, 10, [&] { onTheLine(std::string(32, 'x')); });
    EXPECT_GE(droppedMs, protocol::kFastWatchdogMs) << "dropped before a whole period had passed";
    EXPECT_LE(droppedMs, 2 * protocol::kFastWatchdogMs) << "a silent laser kept by noise";
    EXPECT_TRUE(offWasWritten()) << "no \"$30;0*\" reached the line";
    EXPECT_EQ(text(IDC_FEEDBACK_PROMPT), QStringLiteral("GUI关闭"));
}

TEST_F(WatchdogOnTheLine, AFrameThatNeverEndsIsNoReply)
{
    // A reply whose bytes keep coming, one every 100 ms, and never end (a stuck transmitter):
    // the line is busy, but the laser has not answered.
    pollingWithNothingPending();
    onTheLine("$37;25*");
    onTheLine("$12;");
    const int droppedMs = runFor(20'000, 100, [&] { onTheLine("1"); });
    EXPECT_GT(droppedMs, 0) << "a frame that never ends kept the link";
    EXPECT_LE(droppedMs, 2 * protocol::kFastWatchdogMs);
}

TEST_F(WatchdogOnTheLine, ALaserAnsweringThroughNoiseIsKept)
{
    // Valid replies with noise between them, as on a poor cable: the link stays.
    pollingWithNothingPending();
    int step = 0;
    const int droppedMs = runFor(10'000, 10, [&] {
        onTheLine(std::string(32, 'x'));
        if (++step % 30 == 0)
            onTheLine("$37;25*"); // a reply every 300 ms
    });
    EXPECT_EQ(droppedMs, -1) << "a live laser was dropped";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "$30;0*"), 0);
}

TEST_F(WatchdogOnTheLine, AReplyThatComesWhileAWriteNoticeWaitsIsCounted)
{
    pollingWithNothingPending();
    onTheLine("$37;25*");
    clock.advance(protocol::kFastPollMs); // the poll: "$12;*" goes out
    ASSERT_EQ(lastSent(), "$12;*");
    // The monitor thread has written the poll and waits for this thread to take its notice;
    // this thread is busy with the ticks that were due, and the laser answers at once.
    ASSERT_TRUE(waitWithoutDispatching(
        [&] { return dlg->m_port.writesNoticed() < framesQueued && dlg->m_port.isWaitingForOwner(); }));
    const std::uint64_t before = dlg->m_port.bytesReceived();
    ASSERT_TRUE(pty.write("$12;165*"));
    EXPECT_TRUE(waitWithoutDispatching([&] { return dlg->m_port.bytesReceived() >= before + 8; }))
        << "the reply was not read while the notice waited";
    clock.advance(3 * protocol::kFastWatchdogMs);
    EXPECT_EQ(dlg->m_bConnected, 1) << "a reply in time was not counted";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "$30;0*"), 0);

    // This thread takes the notice and then the reply; its chain goes on.
    EXPECT_TRUE(waitFor([&] { return lastSent() == "$13;*"; })) << lastSent();
}

} // namespace
