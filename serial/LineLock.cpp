#include "serial/LineLock.h"

#include <QObject>

#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#define TRELMO_FLOCK_LINES 1
#endif

namespace serial {

namespace {

#ifdef TRELMO_FLOCK_LINES
constexpr const char* kHolderName = "trelmo-line-lock";

// The lock's descriptor as a child of the port: closed when the port closes (aboutToClose) or
// is destroyed, so that it lasts exactly as long as the port is open.
class HeldLock : public QObject
{
public:
    HeldLock(int fd, QSerialPort& serial) : QObject(&serial), m_fd(fd)
    {
        setObjectName(QString::fromLatin1(kHolderName));
        connect(&serial, &QIODevice::aboutToClose, this, &HeldLock::release);
    }
    ~HeldLock() override { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// EWOULDBLOCK: another open file holds it. Any other failure (a file system without such
// locks) leaves the line to the lock file and the exclusive open.
bool lockedElsewhere(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}
#endif

} // namespace

#ifdef TRELMO_FLOCK_LINES
LineLock LineLock::take(const std::string& path)
{
    LineLock lock;
    lock.m_fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (lock.m_fd >= 0 && lockedElsewhere(lock.m_fd))
        lock.m_heldElsewhere = true;
    return lock;
}

LineLock::~LineLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LineLock::holdWhileOpen(QSerialPort& serial)
{
    for (QObject* old :
         serial.findChildren<QObject*>(QString::fromLatin1(kHolderName), Qt::FindDirectChildrenOnly))
        delete old;
    if (m_fd < 0) // the device would not open for the lock: the port's own descriptor carries it
        return !lockedElsewhere(static_cast<int>(serial.handle()));
    new HeldLock(std::exchange(m_fd, -1), serial);
    return true;
}
#else
// Elsewhere a serial port is opened exclusively by the system itself.
LineLock LineLock::take(const std::string& /*path*/)
{
    return {};
}

LineLock::~LineLock() = default;

bool LineLock::holdWhileOpen(QSerialPort& /*serial*/)
{
    return true;
}
#endif

LineLock::LineLock(LineLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_heldElsewhere(other.m_heldElsewhere)
{
}

LineLock& LineLock::operator=(LineLock&& other) noexcept
{
    if (this != &other) {
        LineLock gone(std::move(*this));
        m_fd = std::exchange(other.m_fd, -1);
        m_heldElsewhere = other.m_heldElsewhere;
    }
    return *this;
}

} // namespace serial
