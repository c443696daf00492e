// The port object end to end on a pseudo-terminal: bytes in, frames out, open and release.
#include "SerialTestSupport.h"
#include "serial/SerialMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace testing_support;
using serial::CSerialPort;
using serial::EV_BREAK;
using serial::EV_CTS;
using serial::EV_ERR;
using serial::EV_RING;
using serial::EV_RXCHAR;
using serial::EV_RXFLAG;
using serial::WM_SERIAL_BREAK;
using serial::WM_SERIAL_CHAR;
using serial::WM_SERIAL_CTS;
using serial::WM_SERIAL_ERR;
using serial::WM_SERIAL_FLAGCHAR;
using serial::WM_SERIAL_RING;
using serial::WM_SERIAL_SENT;

namespace {

std::string allByteValues()
{
    std::string out;
    for (int value = 0; value < 256; ++value)
        out += static_cast<char>(value);
    return out;
}

struct BurstCase
{
    std::string name;
    std::string burst;
};

class Bursts : public SerialPortFixture, public testing::WithParamInterface<BurstCase>
{
};

TEST_P(Bursts, ArriveAsOneMessagePerByteInOrderWithThePortNumber)
{
    openAndMonitor();
    const std::string& burst = GetParam().burst;
    ASSERT_TRUE(pty.write(burst));
    ASSERT_TRUE(waitForBytes(burst.size())) << owner.bytes().size() << " of " << burst.size();
    EXPECT_EQ(owner.bytes(), burst);
    for (const PortMessage& m : owner.messages) {
        EXPECT_EQ(m.lParam, static_cast<std::intptr_t>(kCom));
        if (m.message != WM_SERIAL_CHAR) {
            EXPECT_EQ(m.wParam, 0u);
        }
    }
    // One per input wake, after its bytes, with the panel's mask.
    EXPECT_TRUE(waitFor([&] { return owner.count(WM_SERIAL_FLAGCHAR) >= 1; }));
    EXPECT_EQ(boxes.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Input, Bursts,
                         testing::Values(BurstCase{"StatusReply", "$12;1234567890ABCDEF*"},
                                         BurstCase{"EveryByteValue", allByteValues()},
                                         BurstCase{"EventCharacterIsAByteLikeAnyOther", "qqq$q*q"},
                                         BurstCase{"LongBurst", std::string(20000, 'x') + "*"}),
                         [](const auto& info) { return info.param.name; });

struct FrameCase
{
    std::string name;
    std::string frame;
};

class Frames : public SerialPortFixture, public testing::WithParamInterface<FrameCase>
{
};

TEST_P(Frames, AFrameHandedOverIsWrittenWholeAndFollowedBySent)
{
    openAndMonitor();
    const std::string& frame = GetParam().frame;
    ASSERT_TRUE(port.QueueSend(frame));
    ASSERT_TRUE(waitFor([&] { return owner.count(WM_SERIAL_SENT) == 1; }));
    ASSERT_TRUE(pty.waitForReceived(frame.size()));
    EXPECT_EQ(pty.takeReceived(), frame);
    const auto sent = std::find_if(owner.messages.begin(), owner.messages.end(),
                                   [](const PortMessage& m) { return m.message == WM_SERIAL_SENT; });
    EXPECT_EQ(sent->wParam, 0u);
    EXPECT_EQ(sent->lParam, static_cast<std::intptr_t>(kCom));
}

INSTANTIATE_TEST_SUITE_P(Output, Frames,
                         testing::Values(FrameCase{"Query", "$88;*"}, FrameCase{"Setter", "$29;8*"},
                                         FrameCase{"LongestThatFits", "$66;" + std::string(506, '1') + "*"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SerialPortFixture, AFrameTooLongForTheBufferIsRefusedAndNothingOfItIsWritten)
{
    openAndMonitor(16);
    EXPECT_FALSE(port.QueueSend("$66;0123456789A*")); // 16 characters: no room for the zero
    ASSERT_TRUE(port.QueueSend("$12;*"));
    ASSERT_TRUE(pty.waitForReceived(5));
    ASSERT_TRUE(waitFor([&] { return owner.count(WM_SERIAL_SENT) == 1; }));
    EXPECT_EQ(pty.takeReceived(), "$12;*");
}

TEST_F(SerialPortFixture, FramesHandedOverBeforeTheThreadWakesAreAllWrittenOncePerCode)
{
    openAndMonitor();
    // While a byte is being handled the monitor thread waits, so the frames meet it at once: a
    // later frame of a pending code replaces it in its place, other codes follow in order.
    owner.onEach = [&](const PortMessage& m) {
        if (m.message == WM_SERIAL_CHAR && m.wParam == '*') {
            ASSERT_TRUE(port.QueueSend("$29;1*"));
            ASSERT_TRUE(port.QueueSend("$13;*"));
            ASSERT_TRUE(port.QueueSend("$29;15*"));
        }
    };
    ASSERT_TRUE(pty.write("$12;0*"));
    ASSERT_TRUE(waitFor([&] { return owner.count(WM_SERIAL_SENT) == 2; }));
    const std::string expected = "$29;15*$13;*";
    ASSERT_TRUE(pty.waitForReceived(expected.size()));
    EXPECT_EQ(pty.takeReceived(), expected);
    EXPECT_EQ(owner.count(WM_SERIAL_SENT), 2u);
}

TEST_F(SerialPortFixture, StopAndSendSignalledTogetherStillWriteTheFrameButTellNobody)
{
    // The owner's last words (emission off) queued just before the release reach the line,
    // although the monitor thread was busy delivering when the stop came.
    openAndMonitor();
    owner.onEach = [&](const PortMessage& m) {
        if (m.message == WM_SERIAL_CHAR) {
            ASSERT_TRUE(port.QueueSend("$30;0*"));
            port.ReleasePort();
        }
    };
    ASSERT_TRUE(pty.write("$"));
    ASSERT_TRUE(waitFor([&] { return !port.hasMonitorThread(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.count(WM_SERIAL_SENT), 0u);
    ASSERT_TRUE(pty.waitForReceived(6));
    EXPECT_EQ(pty.takeReceived(), "$30;0*");
    EXPECT_FALSE(port.isMonitorAlive());
}

TEST_F(SerialPortFixture, AFrameQueuedWhileABoxInsideADeliveryIsUpReachesTheLineOnRelease)
{
    // A box opened while a byte is handled holds the monitor thread for as long as it is up;
    // a close from inside that box queues emission off and releases the port.
    openAndMonitor();
    bool released = false;
    owner.onEach = [&](const PortMessage& m) {
        if (m.message != WM_SERIAL_CHAR || m.wParam != 'E')
            return;
        QEventLoop box;
        QTimer::singleShot(0, &box, [&] {
            ASSERT_TRUE(port.QueueSend("$30;0*"));
            port.ReleasePort();
            released = true;
            box.quit();
        });
        box.exec();
    };
    ASSERT_TRUE(pty.write("$E"));
    ASSERT_TRUE(waitFor([&] { return released; }));
    ASSERT_TRUE(pty.waitForReceived(6)) << pty.takeReceived();
    EXPECT_EQ(pty.takeReceived(), "$30;0*");
    EXPECT_FALSE(port.hasMonitorThread());
}

TEST_F(SerialPortFixture, BytesReadFromTheLineAreCountedBeforeTheWindowHandlesThem)
{
    openAndMonitor();
    EXPECT_EQ(port.bytesReceived(), 0u);
    EXPECT_FALSE(port.hasInputInHand());
    ASSERT_TRUE(pty.write("$12;165*"));
    // The window thread does not dispatch here: the monitor thread has read the bytes and waits
    // for them to be handled.
    QElapsedTimer waited;
    waited.start();
    while (port.bytesReceived() < 8 && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(port.bytesReceived(), 8u);
    EXPECT_TRUE(port.hasInputInHand());
    EXPECT_TRUE(port.isWaitingForOwner());
    EXPECT_TRUE(owner.messages.empty());

    ASSERT_TRUE(waitForBytes(8));
    EXPECT_TRUE(waitFor([&] { return !port.hasInputInHand() && !port.isWaitingForOwner(); }));
    EXPECT_EQ(port.bytesReceived(), 8u);
}

TEST_F(SerialPortFixture, RepliesAreCountedAsReadAlsoWhileAWriteNoticeWaits)
{
    // The owner has not taken the notice of a write (the window thread is busy): the monitor
    // thread reads on meanwhile, and counts each complete reply as its last byte comes; noise
    // and a frame not ended count nothing. Handed over later, in order, nothing is lost.
    openAndMonitor();
    ASSERT_TRUE(port.QueueSend("$12;*"));
    const auto waitWithoutDispatching = [](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
    };
    std::string written;
    ASSERT_TRUE(waitWithoutDispatching([&] {
        written += pty.takeReceived();
        return port.isWaitingForOwner() && written == "$12;*";
    })) << written;
    ASSERT_EQ(port.writesNoticed(), 0u);

    const std::string line = "xxxx$12;165*yy$13;";
    ASSERT_TRUE(pty.write(line));
    EXPECT_TRUE(waitWithoutDispatching([&] { return port.bytesReceived() == line.size(); }))
        << port.bytesReceived();
    EXPECT_EQ(port.repliesRead(), 1u);
    EXPECT_TRUE(port.hasReplyInHand());
    ASSERT_TRUE(pty.write("1*"));
    EXPECT_TRUE(waitWithoutDispatching([&] { return port.repliesRead() == 2u; }));
    EXPECT_TRUE(owner.messages.empty());

    ASSERT_TRUE(waitForBytes(line.size() + 2));
    EXPECT_TRUE(waitFor([&] { return !port.hasReplyInHand(); }));
    EXPECT_EQ(port.writesNoticed(), 1u);
    std::string delivered;
    for (const auto& m : owner.messages)
        if (m.message == WM_SERIAL_CHAR)
            delivered.push_back(static_cast<char>(m.wParam));
    EXPECT_EQ(delivered, line + "1*");
    EXPECT_EQ(port.repliesRead(), 2u);
}

TEST_F(SerialPortFixture, AFrameQueuedInsideAByteHandlerIsWrittenAfterTheRestOfTheBurst)
{
    openAndMonitor();
    const std::string burst = "$12;1234567890*";
    std::string writtenWhileDelivering;
    owner.onEach = [&](const PortMessage& m) {
        if (m.message != WM_SERIAL_CHAR)
            return;
        writtenWhileDelivering += pty.readAvailable();
        if (m.wParam == '$') {
            ASSERT_TRUE(port.QueueSend("$13;*"));
        }
    };
    ASSERT_TRUE(pty.write(burst)); // one write: the whole burst waits in the device at once
    ASSERT_TRUE(waitFor([&] { return owner.count(WM_SERIAL_SENT) == 1; }));
    EXPECT_EQ(owner.bytes(), burst);
    EXPECT_EQ(writtenWhileDelivering, "");
    std::vector<unsigned> expected(burst.size(), WM_SERIAL_CHAR);
    expected.push_back(WM_SERIAL_SENT);
    EXPECT_EQ(owner.sequence(), expected);
    ASSERT_TRUE(pty.waitForReceived(5));
    EXPECT_EQ(pty.received(), "$13;*");
}

TEST_F(SerialPortFixture, AFrameBeingWrittenIsNeitherChangedNorCutByTheNextOne)
{
    const std::string first = "$29;100*";
    const std::string second = "$29;999*";
    bool replaced = false;
    // Runs on the monitor thread between the purge and the write of each frame.
    port.setBeforeWriteHook([&] {
        if (!replaced) {
            replaced = true;
            (void)port.QueueSend(second);
        }
    });
    openAndMonitor();
    ASSERT_TRUE(port.QueueSend(first));
    // The far end reads only after both writes: the second one must not cut the first.
    ASSERT_TRUE(waitFor([&] { return owner.count(WM_SERIAL_SENT) == 2; }));
    ASSERT_TRUE(pty.waitForReceived(first.size() + second.size()));
    EXPECT_EQ(pty.received(), first + second);
}

TEST_F(SerialPortFixture, AFrameQueuedBeforeMonitoringBeginsIsWrittenOnceItBegins)
{
    ASSERT_TRUE(port.OpenDevice(&owner, pty.path(), kCom));
    ASSERT_TRUE(port.QueueSend("$88;*"));
    ASSERT_TRUE(port.BeginMonitor());
    ASSERT_TRUE(pty.waitForReceived(5));
    EXPECT_EQ(pty.received(), "$88;*");
}

TEST_F(SerialPortFixture, ObserverSeesEveryTextHandedToQueueSendOpenOrNot)
{
    std::vector<std::string> seen;
    port.setSendObserver([&](std::string_view text) { seen.emplace_back(text); });
    EXPECT_FALSE(port.QueueSend("$12;*")); // never opened: nothing to write with
    openAndMonitor();
    EXPECT_TRUE(port.QueueSend("$88;*"));
    EXPECT_EQ(seen, (std::vector<std::string>{"$12;*", "$88;*"}));
}

} // namespace

namespace {

struct MaskCase
{
    std::string name;
    std::uint32_t mask;
    std::string expectedBytes;
    std::vector<unsigned> notifications; // after the bytes of one wake, in order
};

class EventMasks : public SerialPortFixture, public testing::WithParamInterface<MaskCase>
{
};

TEST_P(EventMasks, EachInputWakeSendsTheNotificationsOfTheMaskAfterItsBytes)
{
    const MaskCase& c = GetParam();
    ASSERT_TRUE(port.OpenDevice(&owner, pty.path(), kCom, CSerialPort::kBaudRate, CSerialPort::kParity,
                                CSerialPort::kDataBits, CSerialPort::kStopBits, c.mask));
    ASSERT_TRUE(port.BeginMonitor());
    ASSERT_TRUE(waitFor([&] { return port.isMonitorAlive(); }));
    ASSERT_TRUE(pty.write("$12;q*"));
    ASSERT_TRUE(
        waitFor([&] { return owner.messages.size() >= c.expectedBytes.size() + c.notifications.size(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.bytes(), c.expectedBytes);
    std::vector<unsigned> notifications;
    for (const PortMessage& m : owner.messages)
        if (m.message != WM_SERIAL_CHAR)
            notifications.push_back(m.message);
    // One wake for the whole burst, as it was written at once.
    EXPECT_EQ(notifications, c.notifications);
    EXPECT_EQ(owner.messages.size(), c.expectedBytes.size() + c.notifications.size());
}

INSTANTIATE_TEST_SUITE_P(
    Masks, EventMasks,
    testing::Values(MaskCase{"Panel", EV_RXCHAR | EV_RXFLAG, "$12;q*", {WM_SERIAL_FLAGCHAR}},
                    MaskCase{"BytesOnly", EV_RXCHAR, "$12;q*", {}},
                    MaskCase{
                        "Everything",
                        EV_RXCHAR | EV_RXFLAG | EV_CTS | EV_BREAK | EV_ERR | EV_RING,
                        "$12;q*",
                        {WM_SERIAL_CTS, WM_SERIAL_BREAK, WM_SERIAL_ERR, WM_SERIAL_RING, WM_SERIAL_FLAGCHAR}},
                    MaskCase{"NoBytesAsked", EV_RXFLAG, "", {WM_SERIAL_FLAGCHAR}}),
    [](const auto& info) { return info.param.name; });

} // namespace
