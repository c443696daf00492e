#include "serial/OpenFailure.h"

#include <algorithm>

#if defined(__unix__) || defined(__APPLE__)
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>
#define TRELMO_POSIX_DEVICES 1
#endif

namespace serial {

namespace {

// The texts, Chinese and English (UTF-8); %1 is the device, %2 the group, the missing access or
// the system's text.
struct ReasonText
{
    OpenFailureReason reason;
    const char* zh;
    const char* en;
};

struct AdviceText
{
    AccessAdviceKind advice;
    const char* zh;
    const char* en;
};

constexpr AdviceText kAdviceTexts[] = {
    {AccessAdviceKind::JoinGroup,
     "没有打开 %1 的权限：该设备属于用户组“%2”。请把当前用户加入该组（sudo usermod -aG %2 $USER），"
     "然后重新登录。",
     "Permission denied for %1: it belongs to the group \"%2\". Add your user to that group "
     "(sudo usermod -aG %2 $USER), then log in again."},
    {AccessAdviceKind::LogInAgain,
     "没有打开 %1 的权限：当前用户已在用户组“%2”中，但本次登录尚未生效。请重新登录，然后再连接。",
     "Permission denied for %1: your user is in the group \"%2\", but this login began before you "
     "joined it. Log in again, then connect again."},
    {AccessAdviceKind::MissingAccess,
     "没有打开 %1 的权限：当前用户没有该设备的%2权限。请让系统管理员为当前用户开放该串口。",
     "Permission denied for %1: your user has no %2 access to it. "
     "Ask the administrator to give your user access to this serial port."},
};

struct MissingText
{
    MissingAccess missing;
    const char* zh;
    const char* en;
};

constexpr MissingText kMissingTexts[] = {
    {MissingAccess::Read, "读", "read"},
    {MissingAccess::Write, "写", "write"},
    {MissingAccess::ReadWrite, "读写", "read and write"},
};

constexpr ReasonText kTexts[] = {
    {OpenFailureReason::Unknown, "无法打开 %1：%2", "%1 could not be opened: %2"},
    {OpenFailureReason::NoSuchDevice, "设备 %1 不存在。请检查串口适配器是否插好、端口名是否正确。",
     "The device %1 does not exist. Check that the adapter is plugged in and the port name is right."},
    {OpenFailureReason::InUse, "%1 正被其他程序占用（也许是另一个 Trelmo）。请关闭该程序后再连接。",
     "%1 is held by another program (perhaps another Trelmo). Close that program, then connect again."},
    {OpenFailureReason::NotSerialPort, "%1 不是串口。请选择激光器所连接的串口。",
     "%1 is not a serial port. Choose the serial port the laser is connected to."},
};

#ifdef TRELMO_POSIX_DEVICES
// The user's groups: those this process holds, and those the group database lists (a group
// joined after the login began is listed but not yet held).
bool processHoldsGroup(gid_t gid)
{
    if (::getegid() == gid || ::getgid() == gid)
        return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(
        static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

bool databaseListsUser(gid_t gid)
{
#ifdef __APPLE__
    using GroupId = int; // macOS declares getgrouplist with int
#else
    using GroupId = gid_t;
#endif
    const passwd* user = ::getpwuid(::getuid());
    if (!user || !user->pw_name)
        return false;
    if (user->pw_gid == gid)
        return true;
    int count = 64;
    std::vector<GroupId> groups(static_cast<std::size_t>(count));
    const auto list = [&] {
        return ::getgrouplist(user->pw_name, static_cast<GroupId>(user->pw_gid), groups.data(), &count);
    };
    if (list() < 0) {
        groups.resize(static_cast<std::size_t>(count)); // count is now the number needed
        if (list() < 0)
            return false;
    }
    groups.resize(static_cast<std::size_t>(count));
    return std::find(groups.begin(), groups.end(), static_cast<GroupId>(gid)) != groups.end();
}
#endif

std::string groupName(unsigned gid)
{
#ifdef TRELMO_POSIX_DEVICES
    if (const group* entry = ::getgrgid(static_cast<gid_t>(gid)); entry && entry->gr_name)
        return entry->gr_name;
#endif
    // usermod takes a group's number as well as its name.
    return std::to_string(gid);
}

// Puts `first` for %1 and `second` for %2 in one pass, so that neither value is read again as a
// placeholder (a device or a system text may contain "%2").
std::string fill(std::string_view pattern, const std::string& first, const std::string& second)
{
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            text += pattern[i + 1] == '1' ? first : second;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// A refused permission with its advice; a group advice without a group says what is missing.
std::string describeDenial(const OpenFailure& failure, bool english)
{
    const bool namesGroup = failure.advice != AccessAdviceKind::MissingAccess && !failure.group.empty();
    const AccessAdviceKind advice = namesGroup ? failure.advice : AccessAdviceKind::MissingAccess;
    std::string second = failure.group;
    if (!namesGroup) {
        for (const MissingText& missing : kMissingTexts) {
            if (missing.missing == failure.missing)
                second = english ? missing.en : missing.zh;
        }
    }
    for (const AdviceText& text : kAdviceTexts) {
        if (text.advice == advice)
            return fill(english ? text.en : text.zh, failure.device, second);
    }
    return {};
}

} // namespace

DeviceFacts inspectDevice(const std::string& device)
{
    DeviceFacts facts;
#ifdef TRELMO_POSIX_DEVICES
    struct stat info = {};
    if (device.empty() || ::stat(device.c_str(), &info) != 0)
        return facts;
    facts.exists = true;
    facts.isCharacterDevice = S_ISCHR(info.st_mode);
    facts.userMayOpen = ::access(device.c_str(), R_OK | W_OK) == 0;
    facts.access.mode = static_cast<unsigned>(info.st_mode) & 0777u;
    facts.access.userIsOwner = info.st_uid == ::geteuid();
    facts.access.gid = static_cast<unsigned>(info.st_gid);
    facts.access.group = groupName(facts.access.gid);
    facts.access.groupInThisLogin = processHoldsGroup(info.st_gid);
    facts.access.groupListsUser = databaseListsUser(info.st_gid);
#else
    // Windows names its ports without files to look at: only the open's own report tells.
    (void)device;
    facts.known = false;
    facts.exists = true;
    facts.isCharacterDevice = true;
    facts.userMayOpen = true;
#endif
    return facts;
}

OpenFailure classifyOpenFailure(const std::string& device, OpenErrorKind reported, const DeviceFacts& facts,
                                std::string systemText)
{
    OpenFailure failure{OpenFailureReason::Unknown, device, {}, std::move(systemText)};
    if (!facts.exists || reported == OpenErrorKind::NotFound) {
        failure.reason = OpenFailureReason::NoSuchDevice;
    } else if (!facts.isCharacterDevice || reported == OpenErrorKind::Unsupported) {
        failure.reason = OpenFailureReason::NotSerialPort;
    } else if (!facts.userMayOpen) {
        // Checked before "in use": until the user may open it, nothing else can be done.
        failure.reason = OpenFailureReason::PermissionDenied;
        const AccessAdvice advice = adviseAccess(facts.access);
        failure.advice = advice.kind;
        failure.group = advice.group;
        failure.missing = advice.missing;
    } else if (reported == OpenErrorKind::Permission) {
        // The user may open it, yet the open was refused: a lock file or an exclusive open of
        // another program (on Windows, "access denied" is how a port in use answers).
        failure.reason = OpenFailureReason::InUse;
    }
    return failure;
}

OpenFailure diagnoseOpenFailure(const std::string& device, OpenErrorKind reported, std::string systemText)
{
    return classifyOpenFailure(device, reported, inspectDevice(device), std::move(systemText));
}

bool isDeniedToUser(const DeviceFacts& facts)
{
    return facts.known && facts.exists && facts.isCharacterDevice && !facts.userMayOpen;
}

std::string describeOpenFailure(const OpenFailure& failure, bool english)
{
    if (failure.reason == OpenFailureReason::PermissionDenied)
        return describeDenial(failure, english);
    const ReasonText* row = &kTexts[0];
    for (const ReasonText& text : kTexts) {
        if (text.reason == failure.reason)
            row = &text;
    }
    return fill(english ? row->en : row->zh, failure.device, failure.systemText);
}

} // namespace serial
