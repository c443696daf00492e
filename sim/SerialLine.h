// The simulator's end of the line (POSIX): a pseudo-terminal whose other end the panel opens,
// or a real serial device at 57600 baud 8N1. Closing it is how the simulator hangs up.
#pragma once

#include <string>

namespace sim {

class SerialLine
{
public:
    explicit SerialLine(std::string device) : m_device(std::move(device)) {}
    ~SerialLine() { close(); }
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Opens the line; returns an error text, or "" on success.
    [[nodiscard]] std::string open();
    void close();

    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    [[nodiscard]] int fd() const { return m_fd; }
    // The path the panel opens: the pseudo-terminal's slave, or the device.
    [[nodiscard]] const std::string& path() const { return m_path; }

private:
    [[nodiscard]] std::string openPty();
    [[nodiscard]] std::string openDevice();

    std::string m_device;
    std::string m_path;
    int m_fd = -1;
    // The simulator keeps the slave open itself: with no slave open the master reports a
    // hang-up on every poll, and the simulator should keep serving while no panel is connected.
    int m_slaveFd = -1;
};

} // namespace sim
