// The plain pieces of the transport: port names, line settings, the error report's text and
// the single send slot.
#include "config/Settings.h"
#include "serial/ApiErrorReport.h"
#include "serial/LineSettings.h"
#include "serial/PortNames.h"
#include "serial/SendSlot.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace {

// Sets or clears an environment variable for the life of the guard.
class EnvGuard
{
public:
    EnvGuard(const std::string& name, const char* value) : m_name(name)
    {
        // The old value is kept only when the variable is set, so a variable that was unset stays
        // apart from one that was set but empty.
        if (qEnvironmentVariableIsSet(name.c_str()))
            m_old = qgetenv(name.c_str()).toStdString();
        // A null value unsets the variable, while "" sets it to empty. The COM2 case with ""
        // relies on this to show that an empty override falls back to the fixed device.
        if (value)
            qputenv(name.c_str(), QByteArray(value));
        else
            qunsetenv(name.c_str());
    }
    // The destructor restores the old value or unsets the variable again, so each case leaves the
    // environment as it found it.
    ~EnvGuard()
    {
        if (m_old)
            qputenv(m_name.c_str(), QByteArray::fromStdString(*m_old));
        else
            qunsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    // An empty optional means the variable was not set when the guard was made.
    std::optional<std::string> m_old;
};

struct NameCase
{
    unsigned comNumber;
    const char* overrideValue; // TRELMO_COMn, or null for unset
    std::string expected;
};

class ComDeviceNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(ComDeviceNames, MapComNumbersToDevices)
{
    const NameCase& c = GetParam();
    EnvGuard guard(config::comOverrideVariable(c.comNumber), c.overrideValue);
    EXPECT_EQ(serial::comDeviceName(c.comNumber), c.expected);
}

// The device COMn opens without its setting, on the platform of the build.
std::string fixedDevice(unsigned n)
{
#if defined(_WIN32)
    // On Windows a COM number is its own device name, for example COM4.
    return "COM" + std::to_string(n);
#elif defined(__APPLE__)
    (void)n;
    return {}; // COMn names a device only through its setting
#else
    // On other POSIX systems the numbering is shifted by one: COM1 is /dev/ttyS0 and COM4 is
    // /dev/ttyS3.
    return "/dev/ttyS" + std::to_string(n - 1);
#endif
}

// COM 0 yields an empty name even when its override variable holds a path, so no COM 0 override is
// ever honoured.
INSTANTIATE_TEST_SUITE_P(
    ThisPlatform, ComDeviceNames,
    testing::Values(NameCase{1, nullptr, fixedDevice(1)}, NameCase{4, nullptr, fixedDevice(4)},
                    NameCase{2, "/dev/pts/7", "/dev/pts/7"},
                    NameCase{3, "/dev/serial/by-id/usb-FTDI-if00", "/dev/serial/by-id/usb-FTDI-if00"},
                    NameCase{2, "", fixedDevice(2)}, NameCase{0, nullptr, ""},
                    NameCase{0, "/dev/pts/9", ""}));

// The variable name is TRELMO_COM followed by the decimal COM number.
TEST(ComDeviceNames, OverrideVariableIsNamedAfterTheComNumber)
{
    EXPECT_EQ(config::comOverrideVariable(1), "TRELMO_COM1");
    EXPECT_EQ(config::comOverrideVariable(4), "TRELMO_COM4");
}

struct SettingsCase
{
    std::uint32_t baud;
    char parity;
    unsigned dataBits;
    unsigned stopBits;
    bool valid;
    serial::Parity parityValue;
    serial::StopBits stopValue;
};

class LineSettingsBuild : public testing::TestWithParam<SettingsCase>
{
};

TEST_P(LineSettingsBuild, AcceptsOnlyRealLineSettings)
{
    const SettingsCase& c = GetParam();
    std::string why;
    const auto settings = serial::buildLineSettings(c.baud, c.parity, c.dataBits, c.stopBits, why);
    // On a mismatch the reason is printed, which shows why a valid setting was refused.
    ASSERT_EQ(settings.has_value(), c.valid) << why;
    if (!c.valid) {
        EXPECT_FALSE(why.empty());
        return;
    }
    EXPECT_EQ(settings->baudRate, c.baud);
    EXPECT_EQ(settings->parity, c.parityValue);
    EXPECT_EQ(settings->dataBits, c.dataBits);
    EXPECT_EQ(settings->stopBits, c.stopValue);
}

using serial::Parity;
using serial::StopBits;
// The parity letter is accepted in either case, as 'e' and 's' show. Stop bits of 15 mean one and
// a half. Data bits from 5 to 8 pass, while 4 and 9 fail. A baud rate of 0, parity 'X' and stop
// bits of 0 or 3 are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, LineSettingsBuild,
    testing::Values(SettingsCase{57600, 'N', 8, 1, true, Parity::None, StopBits::One},
                    SettingsCase{9600, 'e', 7, 2, true, Parity::Even, StopBits::Two},
                    SettingsCase{19200, 'O', 5, 15, true, Parity::Odd, StopBits::OneAndHalf},
                    SettingsCase{115200, 'M', 8, 1, true, Parity::Mark, StopBits::One},
                    SettingsCase{115200, 's', 6, 1, true, Parity::Space, StopBits::One},
                    SettingsCase{0, 'N', 8, 1, false, {}, {}}, SettingsCase{57600, 'X', 8, 1, false, {}, {}},
                    SettingsCase{57600, 'N', 9, 1, false, {}, {}},
                    SettingsCase{57600, 'N', 4, 1, false, {}, {}},
                    SettingsCase{57600, 'N', 8, 3, false, {}, {}},
                    SettingsCase{57600, 'N', 8, 0, false, {}, {}}));

struct ReportCase
{
    std::string step;
    std::string systemText;
    unsigned comNumber;
};

class ApiErrorReportText : public testing::TestWithParam<ReportCase>
{
};

TEST_P(ApiErrorReportText, KeepsEveryPartWholeWhateverItsLength)
{
    const ReportCase& c = GetParam();
    // The exact layout is two spaces after WARNING:, a newline after "error: ", the system text,
    // and then the port number in decimal followed by a newline.
    const std::string expected = "WARNING:  " + c.step + " Failed with the following error: \n" +
                                 c.systemText + "\nPort: " + std::to_string(c.comNumber) + "\n";
    EXPECT_EQ(serial::composeApiErrorReport(c.step, c.systemText, c.comNumber), expected);
}

// The last case reaches the largest unsigned value, 4294967295, which must print in full next to a
// 300-character step.
INSTANTIATE_TEST_SUITE_P(Texts, ApiErrorReportText,
                         testing::Values(ReportCase{"SetCommState()", "Inappropriate ioctl for device", 1},
                                         ReportCase{"ReadFile()", "", 4},
                                         // far beyond the 200 bytes the box's text once had room for
                                         ReportCase{"WriteFile()", std::string(5000, 'x'), 2},
                                         // format directives in the system's text are text, nothing more
                                         ReportCase{"BuildCommDCB()", "%s%n%d %%", 3},
                                         ReportCase{std::string(300, 'S'), "no such device", 4294967295u}));

struct OrderCase
{
    const char* name;
    std::vector<std::string> puts;
    std::vector<std::string> written;
};

// A frame replaces a pending one only when both carry the same code; otherwise it is written
// after it, so no command is lost to a later query.
TEST(SendSlot, AFrameReplacesOnlyAPendingFrameOfItsOwnCode)
{
    // A frame of 91 characters: "$66;" is 4, "QX66," is 5, then 81 zeros and the closing '*'.
    const std::string write66 = "$66;QX66," + std::string(81, '0') + "*";
    // The code is read as the two digits after '$', so "$29;1*" and "$29;150*" share a code. In
    // the last case the second "$12;*" takes the first one's place, which leaves $12, $10, $11.
    const OrderCase cases[] = {
        {"a query after a command", {"$29;8*", "$12;*"}, {"$29;8*", "$12;*"}},
        {"a command after a query", {"$12;*", "$29;8*"}, {"$12;*", "$29;8*"}},
        {"typing 150: the latest value wins", {"$29;1*", "$29;15*", "$29;150*"}, {"$29;150*"}},
        {"replaced in its place", {"$29;1*", "$12;*", "$29;15*"}, {"$29;15*", "$12;*"}},
        {"a retried write and the next chain query", {write66, "$13;*"}, {write66, "$13;*"}},
        {"two chains side by side", {"$12;*", "$10;*", "$12;*", "$11;*"}, {"$12;*", "$10;*", "$11;*"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        serial::SendSlot slot(512);
        std::string out;
        // A new slot has nothing to take.
        EXPECT_FALSE(slot.take(out));
        for (const std::string& frame : c.puts)
            ASSERT_TRUE(slot.put(frame));
        std::vector<std::string> written;
        while (slot.take(out))
            written.push_back(out);
        EXPECT_EQ(written, c.written);
        EXPECT_FALSE(slot.hasPending());
    }
}

// The slot is filled with kMaxPending frames, each of a distinct code.
TEST(SendSlot, PendingFramesAreBounded)
{
    serial::SendSlot slot(512);
    for (std::size_t i = 0; i < serial::SendSlot::kMaxPending; ++i) {
        char frame[8];
        // "$NN;*" is 5 characters plus the zero, which fits the 8-byte buffer for two-digit
        // indices.
        std::snprintf(frame, sizeof frame, "$%02zu;*", i);
        ASSERT_TRUE(slot.put(frame)) << i;
    }
    // A frame of a new code fails once the bound is reached.
    EXPECT_FALSE(slot.put("$99;1*")) << "one code more than the bound is refused";
    // A frame whose code is already pending replaces that frame without adding to the count.
    EXPECT_TRUE(slot.put("$00;7*")) << "a frame of a pending code still replaces it";
    EXPECT_EQ(slot.pendingCount(), serial::SendSlot::kMaxPending);
    std::string out;
    ASSERT_TRUE(slot.take(out));
    // The replacement keeps the first frame's place in the queue, so it is taken first.
    EXPECT_EQ(out, "$00;7*");
}

struct FitCase
{
    std::size_t bufferSize;
    std::size_t textLength;
    bool fits;
};

class SendSlotFit : public testing::TestWithParam<FitCase>
{
};

// A buffer of size n holds at most n - 1 characters, because the terminating zero also needs room:
// 511 fits in 512, and 512 does not.
TEST_P(SendSlotFit, AFrameFitsWithItsTerminatingZeroOrIsRefusedWhole)
{
    const FitCase& c = GetParam();
    serial::SendSlot slot(c.bufferSize);
    ASSERT_TRUE(slot.put("$12;*"));
    // A frame of the same code and `textLength` characters, which would replace the pending one.
    const std::string text = "$12;" + std::string(c.textLength - 5, 'A') + "*";
    EXPECT_EQ(slot.put(text), c.fits);
    std::string out;
    ASSERT_TRUE(slot.take(out));
    // A refused put leaves the pending frame untouched.
    EXPECT_EQ(out, c.fits ? text : std::string("$12;*"));
    EXPECT_FALSE(slot.take(out));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SendSlotFit,
                         testing::Values(FitCase{512, 511, true}, FitCase{512, 512, false},
                                         FitCase{512, 4000, false}, FitCase{16, 15, true},
                                         FitCase{16, 16, false}, FitCase{8, 5, true}));

TEST(SendSlot, ATakenFrameIsNeverAMixOfTwoPuts)
{
    serial::SendSlot slot(512);
    const std::string a(300, 'a');
    const std::string b(300, 'b');
    std::atomic<bool> done = false;
    // The putter alternates between two 300-character frames, each filled with a single letter, so
    // any frame made of both letters would show a mixed write.
    std::thread putter([&] {
        for (int i = 0; i < 20000; ++i)
            (void)slot.put(i % 2 ? a : b);
        done = true;
    });
    std::set<std::string> seen;
    std::string out;
    // Frames are taken while the putter is still running, so takes race against puts.
    while (!done)
        if (slot.take(out))
            seen.insert(out);
    putter.join();
    // One last take after the join collects a frame still pending when the putter stopped.
    if (slot.take(out))
        seen.insert(out);
    for (const std::string& frame : seen)
        EXPECT_TRUE(frame == a || frame == b) << frame.substr(0, 40);
    EXPECT_FALSE(seen.empty());
}

} // namespace
