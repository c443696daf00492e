// A pseudo-terminal whose far end (the master) the test holds: what the test writes arrives at
// the port object as received bytes, and what the port writes the test can read back. POSIX
// only: the tests that use it are built where pseudo-terminals exist.
#pragma once

#include "support/WaitFor.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#if __has_include(<pty.h>)
#include <pty.h> // openpty on Linux (libutil)
#else
#include <util.h> // openpty on macOS and the BSDs
#endif
#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace testing_support {

class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        char name[256] = {};
        termios raw{};
        cfmakeraw(&raw);
        if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
            return;
        m_path = name;
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        closeFarEnd();
        if (m_slave >= 0)
            ::close(m_slave);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    [[nodiscard]] bool isOpen() const { return m_master >= 0 && !m_path.empty(); }
    // The test's end of the line (non-blocking), for programs that drive it from a thread.
    [[nodiscard]] int farEnd() const { return m_master; }
    // The device path the port object opens.
    [[nodiscard]] const std::string& path() const { return m_path; }

    // Sends bytes to the port object, as the laser would. While the line is full the window
    // thread goes on dispatching, so the port object can hand what it read to its owner.
    bool write(std::string_view bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += std::size_t(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            pollfd room{m_master, POLLOUT, 0};
            bool hasRoom = false;
            if (!waitFor([&] { return (hasRoom = ::poll(&room, 1, 0) > 0); }))
                return false;
        }
        return true;
    }

    // Whatever the port object has written so far (and not read before).
    std::string readAvailable()
    {
        std::string out;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, std::size_t(n));
        }
        m_received += out;
        return out;
    }

    // Everything read from the port object since the start (or the last takeReceived).
    [[nodiscard]] const std::string& received() const { return m_received; }
    std::string takeReceived()
    {
        readAvailable();
        return std::exchange(m_received, {});
    }

    // Dispatches events until the port object has written at least `size` bytes in all.
    bool waitForReceived(std::size_t size, std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        return waitFor(
            [&] {
                readAvailable();
                return m_received.size() >= size;
            },
            bound);
    }

    // Hangs up: the port object's side sees the device go away.
    void closeFarEnd()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }
    // The test's own handle on the port side: closing it lets the far end see the hang-up.
    void closeNearEnd()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        m_slave = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::string m_received;
};

} // namespace testing_support
