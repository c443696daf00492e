// What a user refused a device is told to do, from its owner, group and mode and the user's
// groups: the group is named only where it may read and write and the user is not yet in it,
// "log in again" where only this login lacks it, and otherwise the missing access, never a
// group that gives more than the port. Checked through the text the panel and trelmo-cli show.
#include "serial/AccessAdvice.h"
#include "serial/OpenFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using serial::AccessAdviceKind;
using serial::MissingAccess;

constexpr unsigned kRoot = 0;
constexpr unsigned kTty = 5;
constexpr unsigned kDialout = 20;
constexpr unsigned kUucp = 14;

enum class Member
{
    No,
    Listed,        // joined after this login began
    ThisLogin,     // listed and held by this login
    ThisLoginOnly, // held (newgrp, a primary group) but not listed
};

struct AdviceCase
{
    const char* name;
    bool userIsOwner;
    unsigned gid;
    const char* group;
    unsigned mode;
    Member member;
    AccessAdviceKind kind;
    const char* advisedGroup;
    MissingAccess missing;
    std::vector<std::string> english; // parts of the English text
    std::vector<std::string> chinese; // parts of the Chinese text
};

serial::AccessFacts factsOf(const AdviceCase& c)
{
    return {c.mode,
            c.userIsOwner,
            c.gid,
            c.group,
            c.member == Member::ThisLogin || c.member == Member::ThisLoginOnly,
            c.member == Member::Listed || c.member == Member::ThisLogin};
}

class Advice : public testing::TestWithParam<AdviceCase>
{
};

TEST_P(Advice, NamesAGroupOnlyWhereJoiningItIsSafeAndHelps)
{
    const AdviceCase& c = GetParam();
    const serial::AccessAdvice advice = serial::adviseAccess(factsOf(c));
    EXPECT_EQ(advice.kind, c.kind);
    EXPECT_EQ(advice.group, c.advisedGroup);
    if (c.kind == AccessAdviceKind::MissingAccess) {
        EXPECT_EQ(advice.missing, c.missing);
    }

    // The whole way: the refused open of such a device, told in both languages.
    const serial::DeviceFacts device{true, true, true, false, factsOf(c)};
    const serial::OpenFailure failure = serial::classifyOpenFailure(
        "/dev/ttyUSB0", serial::OpenErrorKind::Permission, device, "Permission denied");
    ASSERT_EQ(failure.reason, serial::OpenFailureReason::PermissionDenied);
    for (const bool english : {true, false}) {
        const std::string text = serial::describeOpenFailure(failure, english);
        for (const std::string& part : english ? c.english : c.chinese)
            EXPECT_NE(text.find(part), std::string::npos) << text << "\nlacks: " << part;
        EXPECT_NE(text.find("/dev/ttyUSB0"), std::string::npos) << text;
        for (const char* unsafe : {"-aG tty", "-aG root", "“tty”", "\"tty\"", "“root”", "\"root\""})
            EXPECT_EQ(text.find(unsafe), std::string::npos) << text;
        if (c.kind != AccessAdviceKind::JoinGroup) {
            EXPECT_EQ(text.find("usermod"), std::string::npos) << text;
        }
    }
}

using K = AccessAdviceKind;
using M = MissingAccess;
const std::vector<std::string> kJoinDialoutEn = {"\"dialout\"", "sudo usermod -aG dialout $USER",
                                                 "log in again"};
const std::vector<std::string> kJoinDialoutZh = {"“dialout”", "sudo usermod -aG dialout $USER", "重新登录"};
const std::vector<std::string> kNoReadWriteEn = {"no read and write access", "administrator"};
const std::vector<std::string> kNoReadWriteZh = {"读写权限", "管理员"};

INSTANTIATE_TEST_SUITE_P(
    Devices, Advice,
    testing::Values(
        // The usual serial port: its group may read and write, the user is not in it yet.
        AdviceCase{"DialoutReadWriteNotMember", false, kDialout, "dialout", 0660, Member::No, K::JoinGroup,
                   "dialout", M::ReadWrite, kJoinDialoutEn, kJoinDialoutZh},
        AdviceCase{"UucpReadWriteNotMember",
                   false,
                   kUucp,
                   "uucp",
                   0660,
                   Member::No,
                   K::JoinGroup,
                   "uucp",
                   M::ReadWrite,
                   {"-aG uucp"},
                   {"-aG uucp"}},
        AdviceCase{"GroupWithoutName",
                   false,
                   1234,
                   "1234",
                   0660,
                   Member::No,
                   K::JoinGroup,
                   "1234",
                   M::ReadWrite,
                   {"-aG 1234"},
                   {"-aG 1234"}},
        // Joined, but this login began before: logging in again is all it takes.
        AdviceCase{"DialoutJoinedAfterThisLogin",
                   false,
                   kDialout,
                   "dialout",
                   0660,
                   Member::Listed,
                   K::LogInAgain,
                   "dialout",
                   M::ReadWrite,
                   {"your user is in the group \"dialout\", but this login began before you joined it. "
                    "Log in again, then connect again."},
                   {"“dialout”", "重新登录"}},
        // A terminal's own group writes to every terminal; root is root: never advised.
        AdviceCase{"TtyWriteOnlyGroup", false, kTty, "tty", 0620, Member::No, K::MissingAccess, "",
                   M::ReadWrite, kNoReadWriteEn, kNoReadWriteZh},
        AdviceCase{"TtyReadWriteGroup", false, kTty, "tty", 0660, Member::No, K::MissingAccess, "",
                   M::ReadWrite, kNoReadWriteEn, kNoReadWriteZh},
        AdviceCase{"RootOwnerOnly", false, kRoot, "root", 0600, Member::No, K::MissingAccess, "",
                   M::ReadWrite, kNoReadWriteEn, kNoReadWriteZh},
        AdviceCase{"RootGroupReadWrite", false, kRoot, "root", 0660, Member::No, K::MissingAccess, "",
                   M::ReadWrite, kNoReadWriteEn, kNoReadWriteZh},
        AdviceCase{"WheelReadWrite", false, 10, "wheel", 0660, Member::No, K::MissingAccess, "", M::ReadWrite,
                   kNoReadWriteEn, kNoReadWriteZh},
        // The group has no read and write: joining it would not help.
        AdviceCase{"DialoutOwnerOnlyMember", false, kDialout, "dialout", 0600, Member::ThisLogin,
                   K::MissingAccess, "", M::ReadWrite, kNoReadWriteEn, kNoReadWriteZh},
        AdviceCase{"DialoutOwnerOnlyNotMember", false, kDialout, "dialout", 0600, Member::No,
                   K::MissingAccess, "", M::ReadWrite, kNoReadWriteEn, kNoReadWriteZh},
        AdviceCase{"DialoutGroupReadOnlyNotMember", false, kDialout, "dialout", 0640, Member::No,
                   K::MissingAccess, "", M::ReadWrite, kNoReadWriteEn, kNoReadWriteZh},
        AdviceCase{"DialoutGroupReadOnlyMember",
                   false,
                   kDialout,
                   "dialout",
                   0640,
                   Member::ThisLogin,
                   K::MissingAccess,
                   "",
                   M::Write,
                   {"no write access"},
                   {"写权限"}},
        AdviceCase{"OthersReadOnly",
                   false,
                   kRoot,
                   "root",
                   0604,
                   Member::No,
                   K::MissingAccess,
                   "",
                   M::Write,
                   {"no write access"},
                   {"写权限"}},
        AdviceCase{"OthersWriteOnly",
                   false,
                   kRoot,
                   "root",
                   0602,
                   Member::No,
                   K::MissingAccess,
                   "",
                   M::Read,
                   {"no read access"},
                   {"读权限"}},
        // The owner is judged by the owner's bits alone: a group that could read and write does
        // not help its owner.
        AdviceCase{"OwnerReadOnlyGroupReadWrite",
                   true,
                   kDialout,
                   "dialout",
                   0460,
                   Member::No,
                   K::MissingAccess,
                   "",
                   M::Write,
                   {"no write access"},
                   {"写权限"}},
        // In the group and in this login, yet refused (an access list): nothing to join.
        AdviceCase{"MemberRefusedAnyway", false, kDialout, "dialout", 0660, Member::ThisLogin,
                   K::MissingAccess, "", M::ReadWrite, kNoReadWriteEn, kNoReadWriteZh},
        AdviceCase{"HeldByThisLoginOnly", false, kDialout, "dialout", 0660, Member::ThisLoginOnly,
                   K::MissingAccess, "", M::ReadWrite, kNoReadWriteEn, kNoReadWriteZh}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
