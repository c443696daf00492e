// The port selector's list and how a choice becomes a device.
#include "panel/PortList.h"

#include <gtest/gtest.h>

namespace {

using panel::MachinePort;
using panel::PortChoice;

std::vector<std::string> texts(const std::vector<panel::PortItem>& items)
{
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.text);
    return out;
}

TEST(PortList, FixedPortsFirstThenUsbAdaptersThenTheRest)
{
    const std::vector<MachinePort> found = {
        {"/dev/ttyS0", "", ""},
        {"/dev/ttyS7", "", ""},
        {"/dev/ttyUSB1", "FT232R USB UART", "FTDI"},
        {"/dev/ttyACM0", "Pico", "Raspberry Pi"},
        {"COM2", "Communications Port", "(Standard port types)"},
        {"/dev/ttyAMA0", "", ""},
    };
    const auto items = panel::portItems(found, {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"});
    const std::vector<std::string> expected = {
        "COM1",
        "COM2",
        "COM3",
        "COM4",
        "/dev/ttyACM0 (Pico, Raspberry Pi)",
        "/dev/ttyUSB1 (FT232R USB UART, FTDI)",
        "/dev/ttyAMA0",
        "/dev/ttyS7",
    };
    EXPECT_EQ(texts(items), expected);
    EXPECT_EQ(items[5].device, "/dev/ttyUSB1");
    EXPECT_TRUE(items[0].device.empty());
}

TEST(PortList, PortsThisUserMayNotOpenAreMarkedAndStayChoosable)
{
    // The four fixed devices back COM1 to COM4, so the access check below names /dev/ttyS1 to mark
    // COM2.
    auto items = panel::portItems({{"/dev/ttyUSB0", "USB adapter", ""}, {"/dev/ttyACM0", "", ""}},
                                  {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"});
    // The access check: it refuses COM2's fixed device and the USB adapter and allows every other
    // device.
    const auto denied = [](const std::string& device) {
        return device == "/dev/ttyS1" || device == "/dev/ttyUSB0";
    };
    panel::markDeniedPorts(items, {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}, denied);
    std::vector<std::string> shown;
    // shownPortText appends the given suffix only to marked items, which puts the mark in the
    // shown text and not in the item.
    for (const auto& item : items)
        shown.push_back(panel::shownPortText(item, " (no access)"));
    const std::vector<std::string> expected = {
        "COM1", "COM2 (no access)", "COM3", "COM4", "/dev/ttyACM0", "/dev/ttyUSB0 (USB adapter) (no access)"};
    EXPECT_EQ(shown, expected);
    // The mark is beside the text, never in it: the edit field and the device never carry it.
    EXPECT_EQ(items[1].text, "COM2");
    EXPECT_EQ(items[5].text, "/dev/ttyUSB0 (USB adapter)");
    // A marked entry still opens its own device: the failed open then says why.
    EXPECT_EQ(panel::choosePort(items, 1, items[1].text).portNumber, 2);
    EXPECT_EQ(panel::choosePort(items, 5, items[5].text).device, "/dev/ttyUSB0");
}

struct ChoiceCase
{
    int index;
    std::string editText;
    int portNumber;
    std::string device;
};

TEST(PortList, ChoiceFollowsTheSelectionOrTheTypedText)
{
    const auto items = panel::portItems({{"/dev/ttyUSB0", "USB adapter", ""}}, {});
    // Traced: a selection counts only while the edit text equals its item's text, so index 0 with
    // "/dev/pts/7" becomes the typed device (6). Typed text is trimmed and COM names match
    // case-insensitively ("com3" gives 3). The listed device's bare path finds its item (5). Blank
    // text gives 0. "COM9", past the four fixed ports, is opened as a device named COM9.
    const ChoiceCase cases[] = {
        {0, "COM1", 1, ""},
        {3, "COM4", 4, ""},
        {4, "/dev/ttyUSB0 (USB adapter)", 5, "/dev/ttyUSB0"},
        {0, "/dev/pts/7", 6, "/dev/pts/7"}, // typed over a selection
        {-1, "  /dev/serial/by-id/x  ", 6, "/dev/serial/by-id/x"},
        {-1, "com3", 3, ""},
        {-1, "/dev/ttyUSB0", 5, "/dev/ttyUSB0"},
        {-1, "", 0, ""},
        {-1, "   ", 0, ""},
        {2, "COM9", 6, "COM9"},
    };
    for (const ChoiceCase& c : cases) {
        // Labels each failure with its case, since all cases share one set of expectations.
        SCOPED_TRACE(std::to_string(c.index) + " \"" + c.editText + "\"");
        const PortChoice choice = panel::choosePort(items, c.index, c.editText);
        EXPECT_EQ(choice.portNumber, c.portNumber);
        EXPECT_EQ(choice.device, c.device);
    }
}

struct StartCase
{
    const char* remembered; // null: a first start
    std::vector<int> overridden;
    int index;
    std::string editText;
};

TEST(PortList, StartsOnTheRememberedPortUnlessASettingNamesOne)
{
    const auto items = panel::portItems({{"/dev/ttyUSB0", "USB adapter", ""}}, {});
    // Traced: no remembered port, or an empty one, starts on COM1 (index 0). A listed device
    // starts on its item. An unlisted device goes to the edit field with index -1. Overridden COM
    // numbers count from 1 and beat the remembered port unless it is one of them: {2, 4} starts on
    // COM2 (index 1), and remembered COM4 with {2, 4} stays on index 3.
    const StartCase cases[] = {
        {nullptr, {}, 0, ""},
        {"", {}, 0, ""},
        {"COM3", {}, 2, ""},
        {"/dev/ttyUSB0", {}, 4, ""},                            // a listed device: its item
        {"/dev/serial/by-id/x", {}, -1, "/dev/serial/by-id/x"}, // typed, or not plugged in now
        {"COM3", {1}, 0, ""},                                   // the setting wins
        {"/dev/ttyUSB0", {2, 4}, 1, ""},                        // the lowest COM number with a setting
        {"COM4", {2, 4}, 3, ""},                                // remembered and set: kept
        {nullptr, {3}, 2, ""},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(std::string(c.remembered ? c.remembered : "(none)") + " / " +
                     std::to_string(c.overridden.size()) + " set");
        // A null pointer means nothing was remembered, as on a first start. An empty string means
        // a remembered empty name. The first two cases check that both start on COM1.
        const auto remembered = c.remembered ? std::optional<std::string>(c.remembered) : std::nullopt;
        const panel::PortStartSelection start = panel::portStartSelection(items, remembered, c.overridden);
        EXPECT_EQ(start.index, c.index);
        EXPECT_EQ(start.editText, c.editText);
    }
}

TEST(PortList, RemembersComNumbersByNameAndOtherPortsByDevice)
{
    // A COM choice (device empty) is remembered by its COM name. A port with a device is
    // remembered by that device path, so the start selection can find it again.
    EXPECT_EQ(panel::rememberedPortName({2, ""}), "COM2");
    EXPECT_EQ(panel::rememberedPortName({5, "/dev/ttyUSB0"}), "/dev/ttyUSB0");
}

} // namespace
