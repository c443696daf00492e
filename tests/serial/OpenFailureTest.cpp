// Why an open failed: the reason told from the device's facts and the open's report, and the
// text the operator reads for it in both languages.
#include "serial/OpenFailure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using serial::DeviceFacts;
using serial::OpenErrorKind;
using serial::OpenFailureReason;

// A terminal owned by root whose group may read and write it; the user is in no group.
DeviceFacts terminal(bool userMayOpen, std::string group = "dialout")
{
    // Mode 0660 lets the owner and the group read and write and gives others nothing. The caller's
    // userMayOpen is the only fact that varies, so one device shape serves both the denied cases
    // and the allowed cases.
    return DeviceFacts{true, true, true, userMayOpen, serial::AccessFacts{0660, false, 20, std::move(group)}};
}

// Each case gives the error kind the open reported and the device's facts. It expects a reason and
// the group the failure names, with an empty string where no group is named.
struct ReasonCase
{
    const char* name;
    OpenErrorKind reported;
    DeviceFacts facts;
    OpenFailureReason reason;
    const char* group;
};

class Reasons : public testing::TestWithParam<ReasonCase>
{
};

TEST_P(Reasons, FollowFromTheDeviceAndTheReport)
{
    const ReasonCase& c = GetParam();
    // The device path and the system text go in unchanged, and the checks below require them to
    // come back out unchanged in the failure.
    const serial::OpenFailure failure =
        serial::classifyOpenFailure("/dev/ttyUSB0", c.reported, c.facts, "system words");
    EXPECT_EQ(failure.reason, c.reason);
    EXPECT_EQ(failure.group, c.group);
    EXPECT_EQ(failure.device, "/dev/ttyUSB0");
    EXPECT_EQ(failure.systemText, "system words");
}

// A device that does not exist, so it is no character device and nobody may open it.
const DeviceFacts kMissing{true, false, false, false, {}};
// A regular file with mode 0644, owned by the user and openable, but no character device.
const DeviceFacts kFile{true, true, false, true, {0644, true, 100, "users"}};
// Only the first flag is false here, and the cases that use it carry Windows in their names. On
// such facts a Permission report counts as InUse and a NotFound report counts as NoSuchDevice.
const DeviceFacts kWindows{false, true, true, true, {}};

// The report decides the reason where the two disagree. GoneBeforeTheLook reports NotFound
// although the facts say the device exists and may be opened. HeldByAnother reports Permission,
// but userMayOpen is true, so the device is in use rather than denied.
INSTANTIATE_TEST_SUITE_P(
    Opens, Reasons,
    testing::Values(
        ReasonCase{"Missing", OpenErrorKind::NotFound, kMissing, OpenFailureReason::NoSuchDevice, ""},
        ReasonCase{"GoneBeforeTheLook", OpenErrorKind::NotFound, terminal(true),
                   OpenFailureReason::NoSuchDevice, ""},
        ReasonCase{"NotOurs", OpenErrorKind::Permission, terminal(false), OpenFailureReason::PermissionDenied,
                   "dialout"},
        ReasonCase{"NotOursOtherGroup", OpenErrorKind::Permission, terminal(false, "uucp"),
                   OpenFailureReason::PermissionDenied, "uucp"},
        // No group to name: no group is guessed.
        ReasonCase{"NotOursGroupUnknown", OpenErrorKind::Permission, terminal(false, ""),
                   OpenFailureReason::PermissionDenied, ""},
        ReasonCase{"HeldByAnother", OpenErrorKind::Permission, terminal(true), OpenFailureReason::InUse, ""},
        ReasonCase{"AFile", OpenErrorKind::Unsupported, kFile, OpenFailureReason::NotSerialPort, ""},
        ReasonCase{"ADeviceThatIsNoTerminal", OpenErrorKind::Unsupported, terminal(true),
                   OpenFailureReason::NotSerialPort, ""},
        ReasonCase{"SomethingElse", OpenErrorKind::Other, terminal(true), OpenFailureReason::Unknown, ""},
        ReasonCase{"WindowsAccessDeniedIsAPortInUse", OpenErrorKind::Permission, kWindows,
                   OpenFailureReason::InUse, ""},
        ReasonCase{"WindowsNoSuchPort", OpenErrorKind::NotFound, kWindows, OpenFailureReason::NoSuchDevice,
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceFactsTest, TellWhatIsThereAndWhoMayOpenIt)
{
    // The process id in the name keeps test runs in parallel from sharing one file.
    const auto file = std::filesystem::temp_directory_path() / ("trelmo-facts-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the file is on disk before it
    // is inspected.
    std::ofstream(file) << "x";
    const DeviceFacts onFile = serial::inspectDevice(file.string());
    EXPECT_TRUE(onFile.exists);
    EXPECT_FALSE(onFile.isCharacterDevice);
    // The creator of a file with the default mode may open it, so this file is not denied to the
    // user.
    EXPECT_TRUE(onFile.userMayOpen);
    EXPECT_FALSE(onFile.access.group.empty());
    EXPECT_TRUE(onFile.access.userIsOwner);
    EXPECT_TRUE(onFile.access.groupInThisLogin); // a new file takes the creator's group
    EXPECT_FALSE(serial::isDeniedToUser(onFile));
    std::filesystem::remove(file);

    // Once the file is removed, the same path reports that nothing exists there.
    EXPECT_FALSE(serial::inspectDevice(file.string()).exists);
    // /dev/null serves as a character device that is present on the POSIX systems these tests run
    // on.
    EXPECT_TRUE(serial::inspectDevice("/dev/null").isCharacterDevice);
    // With facts that are otherwise the same, isDeniedToUser follows userMayOpen.
    EXPECT_TRUE(serial::isDeniedToUser(terminal(false)));
    EXPECT_FALSE(serial::isDeniedToUser(terminal(true)));
}

struct TextCase
{
    const char* name;
    serial::OpenFailure failure;
    bool english;
    std::vector<std::string> says;
};

class Texts : public testing::TestWithParam<TextCase>
{
};

TEST_P(Texts, NameTheDeviceTheReasonAndWhatToDo)
{
    const TextCase& c = GetParam();
    const std::string text = serial::describeOpenFailure(c.failure, c.english);
    // Each expected part only has to appear somewhere in the text, in any order.
    for (const std::string& part : c.says)
        EXPECT_NE(text.find(part), std::string::npos) << text << "\nlacks: " << part;
}

// The fields are reason, device, group and system text. Naming the group "dialout" is what makes
// the denied text advise usermod and logging in again.
const serial::OpenFailure kDenied{OpenFailureReason::PermissionDenied, "/dev/ttyUSB0", "dialout", "x"};
const serial::OpenFailure kMissingUsb{OpenFailureReason::NoSuchDevice, "/dev/ttyUSB1", {}, "x"};
const serial::OpenFailure kBusy{OpenFailureReason::InUse, "/dev/ttyS0", {}, "x"};
const serial::OpenFailure kNull{OpenFailureReason::NotSerialPort, "/dev/null", {}, "x"};
// %2 in the device and %1 in the system text have the look of template placeholders. The expected
// texts below keep both exactly as given.
const serial::OpenFailure kOdd{OpenFailureReason::Unknown, "/dev/odd%2", {}, "Input/output error %1"};

INSTANTIATE_TEST_SUITE_P(
    Failures, Texts,
    testing::Values(
        TextCase{"DeniedEnglish",
                 kDenied,
                 true,
                 {"Permission denied", "/dev/ttyUSB0", "\"dialout\"", "usermod -aG dialout", "log in again"}},
        TextCase{"DeniedChinese",
                 kDenied,
                 false,
                 {"权限", "/dev/ttyUSB0", "“dialout”", "usermod -aG dialout", "重新登录"}},
        TextCase{"MissingEnglish", kMissingUsb, true, {"/dev/ttyUSB1 does not exist", "plugged in"}},
        TextCase{"MissingChinese", kMissingUsb, false, {"/dev/ttyUSB1 不存在"}},
        TextCase{"BusyEnglish", kBusy, true, {"/dev/ttyS0 is held by another program", "Close that program"}},
        TextCase{"BusyChinese", kBusy, false, {"/dev/ttyS0 正被其他程序占用"}},
        TextCase{"NotSerialEnglish", kNull, true, {"/dev/null is not a serial port"}},
        TextCase{"NotSerialChinese", kNull, false, {"/dev/null 不是串口"}},
        // Placeholders in a value are not filled again.
        TextCase{"OtherEnglish", kOdd, true, {"/dev/odd%2 could not be opened: Input/output error %1"}},
        TextCase{"OtherChinese", kOdd, false, {"无法打开 /dev/odd%2：Input/output error %1"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
