#include "serial/AccessAdvice.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace serial {

namespace {

constexpr unsigned kRead = 4;
constexpr unsigned kWrite = 2;

// The groups whose members can become root or read every disk, memory or terminal.
constexpr std::array<std::string_view, 8> kPrivilegedGroups = {"root",   "tty",  "disk",  "kmem",
                                                               "shadow", "sudo", "wheel", "adm"};

MissingAccess missingOf(unsigned bits)
{
    const bool read = (bits & kRead) != 0;
    const bool write = (bits & kWrite) != 0;
    if (read && !write)
        return MissingAccess::Write;
    if (write && !read)
        return MissingAccess::Read;
    // Both granted yet refused (an access list, a read-only mount): both are what is missing.
    return MissingAccess::ReadWrite;
}

} // namespace

bool isPrivilegedGroup(const std::string& group, unsigned gid)
{
    return gid == 0 ||
           std::find(kPrivilegedGroups.begin(), kPrivilegedGroups.end(), group) != kPrivilegedGroups.end();
}

AccessAdvice adviseAccess(const AccessFacts& facts)
{
    // The system looks at one class only: the owner's bits for the owner, the group's for its
    // members, the others' for the rest. A group helps only a user who is not the owner.
    const unsigned groupBits = (facts.mode >> 3) & 7u;
    const bool groupMayReadWrite = (groupBits & (kRead | kWrite)) == (kRead | kWrite);
    if (!facts.userIsOwner && groupMayReadWrite && !isPrivilegedGroup(facts.group, facts.gid) &&
        !facts.group.empty()) {
        if (!facts.groupListsUser && !facts.groupInThisLogin)
            return {AccessAdviceKind::JoinGroup, facts.group, MissingAccess::ReadWrite};
        if (!facts.groupInThisLogin)
            return {AccessAdviceKind::LogInAgain, facts.group, MissingAccess::ReadWrite};
    }
    unsigned bits = facts.mode & 7u;
    if (facts.userIsOwner)
        bits = (facts.mode >> 6) & 7u;
    else if (facts.groupInThisLogin)
        bits = groupBits;
    return {AccessAdviceKind::MissingAccess, {}, missingOf(bits)};
}

} // namespace serial
