// Opening, releasing and losing the port: what fails cleanly, what is reported, what never
// hangs.
#include "SerialTestSupport.h"
#include "serial/SerialMessages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>

using namespace testing_support;
using serial::CSerialPort;
using serial::OpenFailureReason;
using serial::WM_SERIAL_CHAR;
using serial::WM_SERIAL_LINKLOST;
using serial::WM_SERIAL_SENT;

namespace {

TEST_F(SerialPortFixture, ReleaseOnAPortThatNeverOpenedDoesNothingHarmful)
{
    port.ReleasePort();
    port.ReleasePort();
    EXPECT_FALSE(port.QueueSend("$12;*"));
    EXPECT_FALSE(port.BeginMonitor());
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(owner.messages.empty());
}

struct FailedOpenCase
{
    std::string name;
    unsigned comNumber;
    std::string device; // empty: the device of the COM number
    serial::OpenFailureReason reason;
};

class FailedOpens : public SerialPortFixture, public testing::WithParamInterface<FailedOpenCase>
{
};

TEST_P(FailedOpens, FailWithoutABoxAndWithoutAThread)
{
    const FailedOpenCase& c = GetParam();
    const bool opened = c.device.empty() ? port.OpenPort(&owner, c.comNumber)
                                         : port.OpenDevice(&owner, c.device, c.comNumber);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(port.hasMonitorThread());
    EXPECT_FALSE(port.lastError().empty()); // for the caller's own message
    EXPECT_EQ(port.lastOpenFailure().reason, c.reason);
    EXPECT_FALSE(port.lastOpenFailure().device.empty());
    EXPECT_FALSE(port.BeginMonitor());
    EXPECT_EQ(boxes.count(), 0u);
    port.ReleasePort();
    EXPECT_EQ(boxes.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Opens, FailedOpens,
    testing::Values(FailedOpenCase{"ComNumberZero", 0, "", OpenFailureReason::NoSuchDevice},
                    FailedOpenCase{"NoSuchDevice", 2, "/dev/trelmo-no-such-device",
                                   OpenFailureReason::NoSuchDevice},
                    FailedOpenCase{"AFile", 2, "/proc/version", OpenFailureReason::NotSerialPort},
                    FailedOpenCase{"ADirectory", 2, "/tmp", OpenFailureReason::NotSerialPort},
                    FailedOpenCase{"NotATerminal", 2, "/dev/null", OpenFailureReason::NotSerialPort}),
    [](const auto& info) { return info.param.name; });

TEST_F(SerialPortFixture, ASecondOpenOfTheSameDeviceFailsCleanlyAndTheFirstKeepsWorking)
{
    openAndMonitor();
    RecordingOwner other;
    CSerialPort second(boxes);
    EXPECT_FALSE(second.OpenDevice(&other, pty.path(), 4));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_NE(second.lastError().find("lock"), std::string::npos) << second.lastError();
    EXPECT_EQ(second.lastOpenFailure().reason, serial::OpenFailureReason::InUse);
    EXPECT_EQ(second.lastOpenFailure().device, pty.path());
    ASSERT_TRUE(pty.write("$12;*"));
    ASSERT_TRUE(waitForBytes(5));
    EXPECT_EQ(owner.bytes(), "$12;*");
    EXPECT_TRUE(other.messages.empty());
}

TEST_F(SerialPortFixture, ASecondOpenAfterAReleaseGetsFreshResources)
{
    openAndMonitor(16);
    const std::string longFrame = "$66;" + std::string(30, '0') + "*";
    EXPECT_FALSE(port.QueueSend(longFrame));
    port.ReleasePort();
    EXPECT_FALSE(port.isMonitorAlive());
    EXPECT_FALSE(port.QueueSend("$12;*")); // the buffer went with the release

    RecordingOwner before = owner;
    owner.messages.clear();
    openAndMonitor(64);
    EXPECT_EQ(port.sendBufferSize(), 64u);
    ASSERT_TRUE(port.QueueSend(longFrame));
    ASSERT_TRUE(pty.waitForReceived(longFrame.size()));
    EXPECT_EQ(pty.received(), longFrame);
    ASSERT_TRUE(pty.write("$66;*"));
    ASSERT_TRUE(waitForBytes(5));
    EXPECT_EQ(owner.bytes(), "$66;*");
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(SerialPortFixture, OpeningAgainWhileMonitoringStopsTheRunningThreadFirst)
{
    openAndMonitor();
    RecordingOwner second;
    // Same device: it can only open again once the running thread has closed it.
    ASSERT_TRUE(port.OpenDevice(&second, pty.path(), 4));
    ASSERT_TRUE(port.BeginMonitor());
    ASSERT_TRUE(waitFor([&] { return port.isMonitorAlive(); }));
    ASSERT_TRUE(pty.write("$12;*"));
    ASSERT_TRUE(waitFor([&] { return second.bytes() == "$12;*"; }));
    EXPECT_EQ(owner.bytes(), "");
    for (const PortMessage& m : second.messages)
        EXPECT_EQ(m.lParam, 4);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(SerialPortFixture, NothingReachesTheOwnerAfterRelease)
{
    openAndMonitor();
    port.ReleasePort();
    const std::size_t before = owner.messages.size();
    pty.write("$12;*");
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.messages.size(), before);
    EXPECT_FALSE(port.hasMonitorThread());
}

struct ConfigCase
{
    std::string name;
    std::uint32_t baud;
    char parity;
    unsigned dataBits;
    unsigned stopBits;
    std::string expectedStep; // empty: nothing reported
};

class Configuration : public SerialPortFixture, public testing::WithParamInterface<ConfigCase>
{
};

TEST_P(Configuration, AFailedStepIsReportedOnceByNameAndThePortStaysOpen)
{
    const ConfigCase& c = GetParam();
    ASSERT_TRUE(port.OpenDevice(&owner, pty.path(), kCom, c.baud, c.parity, c.dataBits, c.stopBits));
    const auto requests = boxes.requests();
    if (c.expectedStep.empty()) {
        // On a pseudo-terminal RTS cannot be raised: expected, silent.
        EXPECT_TRUE(requests.empty()) << requests.front().text.toStdString();
    } else {
        ASSERT_EQ(requests.size(), 1u);
        const QString prefix = QStringLiteral("WARNING:  %1 Failed with the following error: \n")
                                   .arg(QString::fromStdString(c.expectedStep));
        EXPECT_TRUE(requests[0].text.startsWith(prefix)) << requests[0].text.toStdString();
        EXPECT_TRUE(requests[0].text.endsWith(QStringLiteral("\nPort: 3\n")))
            << requests[0].text.toStdString();
        EXPECT_EQ(requests[0].caption, "Application Error");
        EXPECT_EQ(requests[0].icon, fw::BoxIcon::Error);
        EXPECT_EQ(requests[0].buttons, fw::BoxButtons::Ok);
        EXPECT_EQ(requests[0].parent, nullptr);
    }
    ASSERT_TRUE(port.BeginMonitor());
    ASSERT_TRUE(waitFor([&] { return port.isMonitorAlive(); }));
    ASSERT_TRUE(pty.write("$*"));
    ASSERT_TRUE(waitForBytes(2));
}

INSTANTIATE_TEST_SUITE_P(Steps, Configuration,
                         testing::Values(ConfigCase{"PanelLine", 57600, 'N', 8, 1, ""},
                                         ConfigCase{"OtherBaudRate", 9600, 'N', 8, 1, ""},
                                         ConfigCase{"BadParityLetter", 57600, 'X', 8, 1, "BuildCommDCB()"},
                                         ConfigCase{"BadDataBits", 57600, 'N', 9, 1, "BuildCommDCB()"},
                                         ConfigCase{"BadStopBits", 57600, 'N', 8, 3, "BuildCommDCB()"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SerialPortFixture, TheFarEndClosingMidStreamIsReportedOnceAndTheThreadEnds)
{
    openAndMonitor();
    ASSERT_TRUE(pty.write("$12;12"));
    ASSERT_TRUE(waitForBytes(6));
    pty.closeNearEnd(); // only the port object holds the line now, as with a real device
    pty.closeFarEnd();
    // The panel goes on polling meanwhile: every send request wakes the monitor thread again.
    ASSERT_TRUE(waitFor([&] {
        (void)port.QueueSend("$12;*");
        return !port.hasMonitorThread() || !port.isMonitorAlive();
    }));
    ASSERT_TRUE(waitFor([&] {
        (void)port.QueueSend("$12;*");
        return owner.count(WM_SERIAL_LINKLOST) >= 1 && boxes.count() >= 1;
    }));
    for (int i = 0; i < 20; ++i) {
        (void)port.QueueSend("$12;*");
        QCoreApplication::processEvents();
    }
    // Whatever was still queued has run: still one report and one notice.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.count(WM_SERIAL_LINKLOST), 1u);
    EXPECT_EQ(owner.messages.back().message, WM_SERIAL_LINKLOST);
    EXPECT_EQ(owner.messages.back().lParam, static_cast<std::intptr_t>(kCom));
    const auto requests = boxes.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].text.startsWith("WARNING:  ReadFile() Failed with the following error: \n"))
        << requests[0].text.toStdString();
    EXPECT_TRUE(requests[0].text.endsWith("\nPort: 3\n"));
    EXPECT_EQ(owner.bytes(), "$12;12");
    EXPECT_TRUE(port.QueueSend("$12;*")); // harmless: nobody writes it
    port.ReleasePort();
    EXPECT_FALSE(port.hasMonitorThread());
    EXPECT_EQ(boxes.count(), 1u);
}

TEST_F(SerialPortFixture, InputArrivingTogetherWithAQueuedFrameNeverLooksLikeALostLink)
{
    // Input and a send request that wake the monitor thread together: the send request is
    // served first and reads the input on its way, so Qt's own reader then finds nothing and
    // calls that a read error. On a line that did not hang up it must pass in silence.
    openAndMonitor();
    constexpr int kRounds = 200;
    for (int round = 1; round <= kRounds; ++round) {
        ASSERT_TRUE(pty.write("*"));
        ASSERT_TRUE(port.QueueSend("$12;*"));
        ASSERT_TRUE(waitFor([&] {
            return owner.count(WM_SERIAL_SENT) == std::size_t(round) || owner.count(WM_SERIAL_LINKLOST) > 0;
        }));
        ASSERT_EQ(owner.count(WM_SERIAL_LINKLOST), 0u) << "round " << round;
    }
    EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.requests()[0].text.toStdString() : "");
    EXPECT_TRUE(port.isMonitorAlive());
}

TEST_F(SerialPortFixture, InputIsStillNoticedAfterAReadThatFoundNothing)
{
    // As above, but the monitor thread's last system error says "try again" when Qt's reader
    // finds nothing (any earlier call may leave it so; the test sets it before each write).
    // Qt 6.4 then takes the empty read for a lost resource and stops watching the line: a reply
    // that comes without a send of ours must still be handed over.
    port.setBeforeWriteHook([] { errno = EAGAIN; });
    openAndMonitor();
    constexpr int kRounds = 50;
    for (int round = 1; round <= kRounds; ++round) {
        ASSERT_TRUE(pty.write("*"));
        ASSERT_TRUE(port.QueueSend("$12;*"));
        ASSERT_TRUE(waitFor([&] { return owner.count(WM_SERIAL_SENT) == std::size_t(round); }));
        const std::size_t before = owner.bytes().size();
        ASSERT_TRUE(pty.write("#"));
        ASSERT_TRUE(waitFor([&] { return owner.bytes().size() > before && owner.bytes().back() == '#'; },
                            std::chrono::seconds(2)))
            << "round " << round << ": a reply sits unread until the next write";
    }
    EXPECT_EQ(owner.count(WM_SERIAL_LINKLOST), 0u);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(SerialPortFixture, ASymbolicLinkAndItsTargetAreOneLineWithOneLock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("laser"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(pty.path()), link));

    for (const bool linkFirst : {true, false}) {
        SCOPED_TRACE(linkFirst ? "the link first" : "the device first");
        const std::string first = linkFirst ? link.toStdString() : pty.path();
        const std::string second = linkFirst ? pty.path() : link.toStdString();
        RecordingOwner firstOwner;
        RecordingOwner secondOwner;
        CSerialPort holder(boxes);
        CSerialPort other(boxes);
        ASSERT_TRUE(holder.OpenDevice(&firstOwner, first, 1)) << holder.lastError();
        EXPECT_FALSE(other.OpenDevice(&secondOwner, second, 2)) << "two programs hold one line";
        EXPECT_EQ(other.lastOpenFailure().reason, serial::OpenFailureReason::InUse) << other.lastError();
        holder.ReleasePort();
        // Released, the line is free under either name.
        EXPECT_TRUE(other.OpenDevice(&secondOwner, second, 2)) << other.lastError();
        other.ReleasePort();
    }
}

TEST_F(SerialPortFixture, TheOwnerMayReleaseThePortWhenToldTheLinkIsLost)
{
    openAndMonitor();
    owner.onEach = [&](const PortMessage& m) {
        if (m.message == WM_SERIAL_LINKLOST)
            port.ReleasePort();
    };
    pty.closeFarEnd();
    ASSERT_TRUE(waitFor([&] { return owner.count(WM_SERIAL_LINKLOST) == 1 && boxes.count() == 1; }));
    EXPECT_FALSE(port.hasMonitorThread());
}

TEST_F(SerialPortFixture, ReleaseFromAModalLoopInsideADeliveryReturns)
{
    openAndMonitor();
    bool releaseReturned = false;
    bool handlerReturned = false;
    owner.onEach = [&](const PortMessage& m) {
        if (m.message != WM_SERIAL_CHAR || m.wParam != '$')
            return;
        // A modal box opened by the handler: its nested loop dispatches a tick that releases
        // the port, while the monitor thread still waits for this handler.
        QEventLoop modal;
        QTimer::singleShot(0, &modal, [&] {
            port.ReleasePort();
            releaseReturned = true;
            modal.quit();
        });
        modal.exec();
        handlerReturned = true;
    };
    ASSERT_TRUE(pty.write("$12;1234*"));
    ASSERT_TRUE(waitFor([&] { return handlerReturned; }));
    EXPECT_TRUE(releaseReturned);
    EXPECT_FALSE(port.hasMonitorThread());
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.bytes(), "$"); // the stop took effect after the byte in hand
}

TEST_F(SerialPortFixture, ReleaseWhileTheScriptedBoxOfAHandlerIsOpenReturns)
{
    openAndMonitor();
    // What the nested loop of a box shown by the handler would dispatch: the operator's
    // disconnect.
    boxes.setWhileOpen([&](const fw::BoxRequest&) { port.ReleasePort(); });
    owner.onEach = [&](const PortMessage& m) {
        if (m.message == WM_SERIAL_CHAR)
            boxes.show({nullptr, "mismatch", "", fw::BoxButtons::Ok, fw::BoxIcon::Warning, {}});
    };
    ASSERT_TRUE(pty.write("$12;*"));
    ASSERT_TRUE(waitFor([&] { return !port.hasMonitorThread(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.bytes(), "$");
}

TEST_F(SerialPortFixture, DestroyingThePortNeverWaitsForADeliveryTheWindowDoesNotDispatch)
{
    auto doomed = std::make_unique<CSerialPort>(boxes);
    ASSERT_TRUE(doomed->OpenDevice(&owner, pty.path(), kCom));
    ASSERT_TRUE(doomed->BeginMonitor());
    ASSERT_TRUE(waitFor([&] { return doomed->isMonitorAlive(); }));
    ASSERT_TRUE(pty.write(std::string(1000, 'x')));
    // No dispatching from here: the monitor thread waits for a window that does not answer.
    doomed.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.messages.empty());
}

} // namespace
