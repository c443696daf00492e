#include "serial/OpenFailure.h"

#if defined(__unix__) || defined(__APPLE__)
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#define TRELMO_POSIX_DEVICES 1
#endif

namespace serial {

namespace {

// The texts, Chinese and English (UTF-8); %1 is the device, %2 the group or the system's text.
struct ReasonText
{
    OpenFailureReason reason;
    const char* zh;
    const char* en;
};

constexpr ReasonText kTexts[] = {
    {OpenFailureReason::Unknown, "无法打开 %1：%2", "%1 could not be opened: %2"},
    {OpenFailureReason::NoSuchDevice, "设备 %1 不存在。请检查串口适配器是否插好、端口名是否正确。",
     "The device %1 does not exist. Check that the adapter is plugged in and the port name is right."},
    {OpenFailureReason::PermissionDenied,
     "没有打开 %1 的权限：该设备属于用户组“%2”。请把当前用户加入该组（sudo usermod -aG %2 $USER），"
     "然后重新登录。",
     "Permission denied for %1: it belongs to the group \"%2\". Add your user to that group "
     "(sudo usermod -aG %2 $USER), then log in again."},
    {OpenFailureReason::InUse, "%1 正被其他程序占用（也许是另一个 Trelmo）。请关闭该程序后再连接。",
     "%1 is held by another program (perhaps another Trelmo). Close that program, then connect again."},
    {OpenFailureReason::NotSerialPort, "%1 不是串口。请选择激光器所连接的串口。",
     "%1 is not a serial port. Choose the serial port the laser is connected to."},
};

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
    facts.ownerGroup = groupName(static_cast<unsigned>(info.st_gid));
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
        failure.group = facts.ownerGroup.empty() ? std::string("dialout") : facts.ownerGroup;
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
    const ReasonText* row = &kTexts[0];
    for (const ReasonText& text : kTexts) {
        if (text.reason == failure.reason)
            row = &text;
    }
    const std::string& second =
        failure.reason == OpenFailureReason::PermissionDenied ? failure.group : failure.systemText;
    return fill(english ? row->en : row->zh, failure.device, second);
}

} // namespace serial
