// What to tell a user whom the system refused a device: join the group that may read and write
// it, log in again when the group was joined after this login began, or, where no group helps,
// which access is missing. Decided from the device's owner, group, mode and the user's groups
// alone, so that every case can be tried without such a device. It never advises a group that
// gives more than the device: not root, not tty (that one writes to every terminal).
#pragma once

#include <string>

namespace serial {

// The device and the user as the system sees them (stat and the group lists).
struct AccessFacts
{
    unsigned mode = 0;             // the permission bits (0660 …)
    bool userIsOwner = false;      // the device's owner is this user
    unsigned gid = 0;              // the owning group
    std::string group;             // its name, or its number where it has none
    bool groupInThisLogin = false; // this login (the process) holds the group
    bool groupListsUser = false;   // the group database lists the user in it
};

enum class AccessAdviceKind
{
    JoinGroup,     // the group may read and write and the user is not in it
    LogInAgain,    // the user is in the group, this login not yet
    MissingAccess, // no group to join: the administrator must give the access
};

enum class MissingAccess
{
    Read,
    Write,
    ReadWrite,
};

struct AccessAdvice
{
    AccessAdviceKind kind = AccessAdviceKind::MissingAccess;
    std::string group;                                // JoinGroup, LogInAgain: the group
    MissingAccess missing = MissingAccess::ReadWrite; // MissingAccess: what the user lacks
};

// The advice for a user who was refused read and write access to the device.
[[nodiscard]] AccessAdvice adviseAccess(const AccessFacts& facts);

// Whether joining `group` would give more than a serial port (names that are root in all but
// name, or that reach every terminal).
[[nodiscard]] bool isPrivilegedGroup(const std::string& group, unsigned gid);

} // namespace serial
