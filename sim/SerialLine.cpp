#include "SerialLine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#if __has_include(<pty.h>)
#include <pty.h>
#else
#include <util.h> // openpty on macOS and the BSDs
#endif
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

bool setFlags(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

} // namespace

std::string SerialLine::open()
{
    close();
    return m_device.empty() ? openPty() : openDevice();
}

std::string SerialLine::openPty()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return systemError("openpty");
    // Raw before the panel opens it: no echo, no line editing, no CR/LF translation.
    termios tio{};
    if (::tcgetattr(slave, &tio) != 0) {
        ::close(master);
        ::close(slave);
        return systemError("tcgetattr");
    }
    ::cfmakeraw(&tio);
    if (::tcsetattr(slave, TCSANOW, &tio) != 0 || !setFlags(master) ||
        ::fcntl(slave, F_SETFD, FD_CLOEXEC) != 0) {
        ::close(master);
        ::close(slave);
        return systemError("setting up the pseudo-terminal");
    }
    m_fd = master;
    m_slaveFd = slave;
    m_path = name;
    return {};
}

std::string SerialLine::openDevice()
{
    const int fd = ::open(m_device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemError("cannot open " + m_device);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return systemError(m_device + " is not a serial device");
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (::cfsetispeed(&tio, B57600) != 0 || ::cfsetospeed(&tio, B57600) != 0 ||
        ::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        return systemError("cannot set 57600 8N1 on " + m_device);
    }
    ::tcflush(fd, TCIOFLUSH);
    m_fd = fd;
    m_path = m_device;
    return {};
}

void SerialLine::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_slaveFd >= 0)
        ::close(m_slaveFd);
    m_fd = -1;
    m_slaveFd = -1;
}

} // namespace sim
