// An owner window that records what the port object tells it, and a fixture holding a port
// object on a pseudo-terminal whose far end the test holds.
#pragma once

#include "fw/core/MessageTarget.h"
#include "fw/testing/ScriptedMessageBoxes.h"
#include "serial/SerialPort.h"
#include "support/PseudoTerminal.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct PortMessage
{
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

class RecordingOwner : public fw::MessageTarget
{
public:
    std::vector<PortMessage> messages;
    // Runs inside the handler, after the message was recorded.
    std::function<void(const PortMessage&)> onEach;

    std::intptr_t onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        messages.push_back({message, wParam, lParam});
        if (onEach)
            onEach(messages.back());
        return 0;
    }

    // The bytes of every WM_SERIAL_CHAR so far, in order.
    [[nodiscard]] std::string bytes() const
    {
        std::string out;
        for (const PortMessage& m : messages)
            if (m.message == serial::WM_SERIAL_CHAR)
                out += static_cast<char>(m.wParam);
        return out;
    }
    [[nodiscard]] std::size_t count(unsigned message) const
    {
        return static_cast<std::size_t>(std::count_if(
            messages.begin(), messages.end(), [&](const PortMessage& m) { return m.message == message; }));
    }
    // Messages other than the line-event notification every input wake sends.
    [[nodiscard]] std::vector<unsigned> sequence() const
    {
        std::vector<unsigned> out;
        for (const PortMessage& m : messages)
            if (m.message != serial::WM_SERIAL_FLAGCHAR)
                out.push_back(m.message);
        return out;
    }
};

class SerialPortFixture : public testing::Test
{
protected:
    static constexpr unsigned kCom = 3;

    void SetUp() override { ASSERT_TRUE(pty.isOpen()); }

    void openAndMonitor(unsigned sendBufferSize = serial::CSerialPort::kSendBufferSize)
    {
        ASSERT_TRUE(port.OpenDevice(&owner, pty.path(), kCom, serial::CSerialPort::kBaudRate,
                                    serial::CSerialPort::kParity, serial::CSerialPort::kDataBits,
                                    serial::CSerialPort::kStopBits, serial::CSerialPort::kEventMask,
                                    sendBufferSize));
        ASSERT_TRUE(port.BeginMonitor());
        ASSERT_TRUE(waitFor([&] { return port.isMonitorAlive(); }));
    }

    bool waitForBytes(std::size_t count)
    {
        return waitFor([&] { return owner.bytes().size() >= count; });
    }

    PseudoTerminal pty;
    fw::ScriptedMessageBoxes boxes;
    RecordingOwner owner;
    serial::CSerialPort port{boxes};
};

} // namespace testing_support
