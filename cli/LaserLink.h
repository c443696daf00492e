// The line to the laser for one trelmo-cli run: the port opened as the panel opens it, and
// request-and-reply exchanges, each bounded by the reply timeout. Replies are assembled and cut
// by the panel's receiver (protocol/Receiver.h); a chain walks the panel's chain-step table.
#pragma once

#include "cli/Outcome.h"
#include "protocol/LinkWatchdog.h"
#include "protocol/Receiver.h"

#include <QSerialPort>
#include <cstdint>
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
    [[nodiscard]] bool isOpen() const { return m_serial.isOpen(); }

    // watch: how long each reply is waited for from now on.
    void setReplyTimeout(int ms) { m_timeoutMs = ms; }
    // watch: asked while a reply is waited for; when it says the laser is gone, the wait ends with
    // exit 3 at once.
    void setGivenUp(std::function<bool()> givenUp) { m_givenUp = std::move(givenUp); }
    // The complete replies ("$NN;...*", as protocol::ReplyScanner finds them) read so far,
    // whichever request they answer: what keeps the laser present for the watchdog. Bytes that
    // make no such reply do not count.
    [[nodiscard]] std::uint64_t completedReplies() const { return m_completed; }
    // Whether the last exchange failed because the line itself went away (hung up, unplugged).
    [[nodiscard]] bool lineGone() const { return m_lineGone; }
    // Gives the line up, so that open() may take it again.
    void close();

private:
    [[nodiscard]] Outcome lineLost(const std::string& frame);

    int m_timeoutMs;
    std::string m_device;
    QSerialPort m_serial;
    std::function<bool()> m_givenUp;
    protocol::ReplyScanner m_replies; // over the bytes as they are read
    std::uint64_t m_completed = 0;
    bool m_lineGone = false;
};

} // namespace cli
