// One program per line whatever each program's view of the file system: the line is locked on
// the device itself (flock), which a program in another mount namespace sees although it cannot
// see the lock file. Here the test itself plays that other program: it locks the device, or
// looks at the lock, through a descriptor of its own and never through a lock file.
#include "serial/LineLock.h"
#include "serial/LineOpen.h"
#include "serial/LineSettings.h"
#include "support/PseudoTerminal.h"

#include <QObject>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

serial::OpenOutcome openLaserLine(QSerialPort& port, const std::string& device)
{
    return serial::openLine(port, device, serial::kLaserBaudRate, serial::kLaserParity,
                            serial::kLaserDataBits, serial::kLaserStopBits);
}

// A descriptor of the device, as another program opens it.
class OtherOpener
{
public:
    explicit OtherOpener(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~OtherOpener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OtherOpener(const OtherOpener&) = delete;
    OtherOpener& operator=(const OtherOpener&) = delete;

    // Whether this opener gets the device's lock (and then holds it).
    bool lock()
    {
        EXPECT_GE(m_fd, 0);
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        EXPECT_EQ(errno, EWOULDBLOCK);
        return false;
    }
    [[nodiscard]] speed_t speed() const
    {
        termios settings{};
        ::tcgetattr(m_fd, &settings);
        return ::cfgetospeed(&settings);
    }

private:
    int m_fd;
};

TEST(LineLock, ALockOfAnotherProgramRefusesTheOpenBeforeTheLineIsTouched)
{
    testing_support::PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    OtherOpener other(pty.path());
    ASSERT_TRUE(other.lock());
    const speed_t before = other.speed();

    QSerialPort port;
    const serial::OpenOutcome outcome = openLaserLine(port, pty.path());
    EXPECT_FALSE(outcome.opened);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(outcome.error, QSerialPort::PermissionError);
    const serial::OpenFailure failure = serial::explainFailedOpen(pty.path(), outcome);
    EXPECT_EQ(failure.reason, serial::OpenFailureReason::InUse);
    EXPECT_NE(serial::describeOpenFailure(failure, true).find(pty.path() + " is held by another program"),
              std::string::npos);
    EXPECT_EQ(other.speed(), before) << "the refused open set the line's speed";
    EXPECT_NE(before, speed_t(B57600));
}

TEST(LineLock, AnOpenLineHoldsTheLockUntilItClosesAlsoThroughALink)
{
    testing_support::PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    const std::string link = ::testing::TempDir() + "trelmo-line-lock-" + std::to_string(::getpid());
    std::remove(link.c_str());
    ASSERT_EQ(::symlink(pty.path().c_str(), link.c_str()), 0);

    QSerialPort port;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(openLaserLine(port, link).opened);
        {
            OtherOpener byDevice(pty.path());
            EXPECT_FALSE(byDevice.lock());
            OtherOpener byLink(link);
            EXPECT_FALSE(byLink.lock());
        }
        port.close();
        OtherOpener after(pty.path());
        EXPECT_TRUE(after.lock()) << "released with the port";
    }
    // A port opened again and again keeps one lock holder, not one per open.
    EXPECT_LE(port.findChildren<QObject*>().size(), 1);

    {
        QSerialPort destroyedOpen;
        ASSERT_TRUE(openLaserLine(destroyedOpen, pty.path()).opened);
    }
    OtherOpener afterDestruction(pty.path());
    EXPECT_TRUE(afterDestruction.lock());
    std::remove(link.c_str());
}

} // namespace
