// The line to the laser for one trelmo-cli run: the port opened as the panel opens it, and
// request-and-reply exchanges, each bounded by the reply timeout. Replies are assembled and cut
// by the panel's receiver (protocol/Receiver.h); a chain walks the panel's chain-step table.
#pragma once

#include "cli/Outcome.h"
#include "protocol/Receiver.h"

#include <QSerialPort>
#include <functional>
#include <string>

namespace cli {

class LaserLink
{
public:
    explicit LaserLink(int replyTimeoutMs) : m_timeoutMs(replyTimeoutMs) {}

    // Opens `port` (COM1 to COM4, mapped as the panel maps them, or a device path) exclusively
    // at 57600 8N1 with RTS raised. Exit 2 with the reason when it cannot.
    [[nodiscard]] Outcome open(const std::string& port);

    // Sends `frame` and waits for the reply of the same code. Replies of other codes (late ones
    // of an earlier request) are passed over. Exit 3 when none comes in time, exit 4 when the
    // laser answers with a body beginning with "E".
    [[nodiscard]] Outcome exchange(const std::string& frame, protocol::ReplyCuts& reply);

    // Runs a query chain from `firstQuery`: each reply goes to `onReply`, and the reply's next
    // chain step names the following query, until the chain rests.
    [[nodiscard]] Outcome runChain(const char* firstQuery,
                                   const std::function<void(const protocol::ReplyCuts&)>& onReply);

    [[nodiscard]] const std::string& device() const { return m_device; }

private:
    [[nodiscard]] Outcome lineLost(const std::string& frame);

    int m_timeoutMs;
    std::string m_device;
    QSerialPort m_serial;
};

} // namespace cli
