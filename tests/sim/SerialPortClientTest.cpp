// The simulator with the panel's own serial port object as its client: the port opens the
// simulator's pseudo-terminal through TRELMO_COM1, the read-out and status queries come back
// byte by byte to the owner window, a fault changes the echo, and an unplug reaches the owner
// as a lost link.
#include "SimProcess.h"
#include "sim/LaserState.h"

#include "fw/core/MessageTarget.h"
#include "fw/testing/ScriptedMessageBoxes.h"
#include "serial/SerialMessages.h"
#include "serial/SerialPort.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace simtest {
namespace {

constexpr unsigned kCom = 1;

class Owner final : public fw::MessageTarget
{
public:
    std::string bytes;
    int linkLost = 0;

    std::intptr_t onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        EXPECT_EQ(lParam, static_cast<std::intptr_t>(kCom));
        if (message == serial::WM_SERIAL_CHAR)
            bytes.push_back(static_cast<char>(wParam));
        if (message == serial::WM_SERIAL_LINKLOST)
            ++linkLost;
        return 0;
    }
};

class SimWithSerialPort : public testing::Test
{
protected:
    void SetUp() override
    {
        path = sim.readLine();
        ASSERT_FALSE(path.empty());
        qputenv("TRELMO_COM1", QByteArray::fromStdString(path));
        ASSERT_TRUE(port.OpenPort(&owner, kCom));
        ASSERT_TRUE(port.BeginMonitor());
    }

    void TearDown() override
    {
        port.ReleasePort();
        qunsetenv("TRELMO_COM1");
    }

    // Sends one frame and returns the reply frame that comes back to the owner.
    std::string ask(const std::string& request)
    {
        owner.bytes.clear();
        EXPECT_TRUE(port.QueueSend(request));
        EXPECT_TRUE(QTest::qWaitFor([&] { return owner.bytes.ends_with('*'); }, 5000)) << request;
        return owner.bytes;
    }

    TempDir dir;
    std::string control = dir.path("control");
    SimProcess sim{{"--control", control}};
    std::string path;
    fw::ScriptedMessageBoxes boxes;
    Owner owner;
    serial::CSerialPort port{boxes};
};

TEST_F(SimWithSerialPort, AnswersTheReadOutAndStatusQueriesThroughThePort)
{
    const std::string block = ask("$88;*");
    EXPECT_TRUE(std::regex_match(block, std::regex("\\$88;[0-9]{81}\\*"))) << block;
    for (const char* query :
         {"$10;*", "$11;*", "$19;*", "$21;*", "$22;*", "$23;*", "$24;*", "$25;*", "$36;*", "$41;*", "$42;*",
          "$26;*", "$12;*", "$13;*", "$14;*", "$15;*", "$16;*", "$17;*", "$18;*", "$20;*", "$37;*"}) {
        const std::string reply = ask(query);
        EXPECT_EQ(reply.substr(0, 4), std::string(query).substr(0, 4)) << reply;
    }
    EXPECT_EQ(ask("$10;*"), "$10;" + sim::LaserState{}.serialNumber + "*");
    EXPECT_EQ(boxes.count(), 0U); // the pty's missing modem lines are not reported
}

TEST_F(SimWithSerialPort, SettingsAreEchoedAndFaultsChangeTheEcho)
{
    EXPECT_EQ(ask("$31;04*"), "$31;4*");
    EXPECT_EQ(ask("$29;150*"), "$29;150*");
    EXPECT_EQ(ask("$16;*"), "$16;150*");
    writeControl(control, "wrong 29");
    EXPECT_EQ(sim.readLine(), "ok wrong 29");
    EXPECT_EQ(ask("$29;150*"), "$29;151*");
    writeControl(control, "refuse 29");
    EXPECT_EQ(sim.readLine(), "ok refuse 29");
    EXPECT_EQ(ask("$29;150*"), "$29;E*");
}

TEST_F(SimWithSerialPort, UnplugReachesTheOwnerOnceAsALostLink)
{
    EXPECT_EQ(ask("$12;*"), "$12;5*");
    writeControl(control, "unplug");
    EXPECT_EQ(sim.readLine(), "ok unplug");
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner.linkLost > 0; }, 5000));
    EXPECT_EQ(owner.linkLost, 1);
}

} // namespace
} // namespace simtest
