// One program per line in every sandbox: an advisory lock (flock) on the device itself, besides
// the serial library's lock file and its exclusive open. The lock file goes to the first lock
// directory the program may write; in a unit with PrivateTmp= and ProtectSystem=strict that is a
// /tmp of its own that no other program sees, and the exclusive open does not stop root. A lock
// on the device's inode is seen from every mount namespace that reaches the device.
#pragma once

#include <QSerialPort>
#include <string>

namespace serial {

class LineLock
{
public:
    // Locks `path` (the device the port is about to open) on a descriptor of its own, opened
    // before the port, read-only, without becoming the controlling terminal and without waiting
    // for a carrier: a refused opener never reaches the line's settings. Never waits for the lock.
    [[nodiscard]] static LineLock take(const std::string& path);

    LineLock() = default;
    ~LineLock();
    LineLock(LineLock&& other) noexcept;
    LineLock& operator=(LineLock&& other) noexcept;
    LineLock(const LineLock&) = delete;
    LineLock& operator=(const LineLock&) = delete;

    // Another open of the device holds the lock (another program, or another port object).
    [[nodiscard]] bool heldElsewhere() const { return m_heldElsewhere; }

    // Hands the lock to `serial`, which has just opened the device: it is held until the port
    // closes or is destroyed, and a port opened again holds only its newest lock. Where the
    // device could not be opened for the lock, the port's own descriptor is locked instead;
    // false when that finds the lock held elsewhere (the caller closes the port).
    [[nodiscard]] bool holdWhileOpen(QSerialPort& serial);

    // The text of a refusal, for the open's report.
    static constexpr const char* kHeldText = "Another program holds the device's lock.";

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
};

} // namespace serial
