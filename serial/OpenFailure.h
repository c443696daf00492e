// Why a serial device could not be opened, told so that the operator knows what to do: the
// reason comes from the device itself (does it exist, is it a terminal, may this user read and
// write it) together with what the open reported. Plain C++, shared by every program that
// opens the laser's line.
#pragma once

#include "serial/AccessAdvice.h"

#include <string>

namespace serial {

enum class OpenFailureReason
{
    Unknown,          // none of the reasons below: the system's text says what happened
    NoSuchDevice,     // nothing by that name (an adapter not plugged in, a mistyped name)
    PermissionDenied, // this user may not read and write it (what to do: AccessAdvice)
    InUse,            // another program holds it (its lock file, or an exclusive open)
    NotSerialPort,    // it exists but is no terminal (a file, a directory, /dev/null)
};

// What the failed open reported, in words of our own (the serial library's error kinds).
enum class OpenErrorKind
{
    Other,
    NotFound,    // no such file or device
    Permission,  // refused: no access, a lock file of another program, an exclusive open
    Unsupported, // the terminal operations are refused: not a terminal
};

// What the file system says about a device.
struct DeviceFacts
{
    bool known = true;   // false where the platform cannot tell (Windows)
    bool exists = false; // the name leads to something (symbolic links followed)
    bool isCharacterDevice = false;
    bool userMayOpen = false; // this user has read and write access
    AccessFacts access;       // owner, group, mode and the user's groups
};

struct OpenFailure
{
    OpenFailureReason reason = OpenFailureReason::Unknown;
    std::string device;
    std::string group;      // PermissionDenied: the group to join or to log in again for
    std::string systemText; // the system's own words, kept for the Unknown case
    AccessAdviceKind advice = AccessAdviceKind::JoinGroup; // PermissionDenied: what to do
    MissingAccess missing = MissingAccess::ReadWrite;      // MissingAccess: what the user lacks
};

[[nodiscard]] DeviceFacts inspectDevice(const std::string& device);

// The reason of a failed open of `device`; pure, so that every case can be tried (also those
// that root cannot meet, such as a permission refused).
[[nodiscard]] OpenFailure classifyOpenFailure(const std::string& device, OpenErrorKind reported,
                                              const DeviceFacts& facts, std::string systemText);

// classifyOpenFailure with the facts of the device as they are now.
[[nodiscard]] OpenFailure diagnoseOpenFailure(const std::string& device, OpenErrorKind reported,
                                              std::string systemText);

// Whether the port list should mark the device: it exists but this user may not open it.
[[nodiscard]] bool isDeniedToUser(const DeviceFacts& facts);

// The reason and what to do about it, naming the device (and the group), in English or
// Chinese (UTF-8). The panel and trelmo-cli show this same text.
[[nodiscard]] std::string describeOpenFailure(const OpenFailure& failure, bool english);

} // namespace serial
