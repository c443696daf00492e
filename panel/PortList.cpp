/*
 * Builds the port selector's entries, marks the ones this user may not open, and turns the
 * selector's state or a remembered name into a port choice. portItems produces the list, and
 * markDeniedPorts then sets each entry's denied flag, which shownPortText reads for display only.
 * choosePort maps an index and edit text to a port number and device, which rememberedPortName
 * turns into the stored name. portStartSelection feeds a remembered name back through choosePort
 * with no selection.
 */
#include "panel/PortList.h"

#include "serial/PortNames.h"

#include <algorithm>

namespace panel {

namespace {

bool isUsbAdapter(const MachinePort& port)
{
    const auto has = [](const std::string& text, const char* word) {
        return text.find(word) != std::string::npos;
    };
    // A match in either the location or the description counts as a USB adapter; these sort first.
    return has(port.location, "ttyUSB") || has(port.location, "ttyACM") || has(port.location, "usbserial") ||
           has(port.location, "usbmodem") || has(port.description, "USB");
}

// Only spaces, tabs, CR and LF are dropped. An all-blank text yields an empty string.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

int fixedPortNumber(const std::string& text)
{
    // Zero from this means "not one of the fixed ports" everywhere in this file.
    return static_cast<int>(serial::comNumberOf(text));
}

} // namespace

std::vector<PortItem> portItems(const std::vector<MachinePort>& found,
                                const std::vector<std::string>& fixedDevices)
{
    std::vector<PortItem> items;
    // Item i here is COM(i+1). itemChoice and markDeniedPorts' fixedDevices[i] both rely on this
    // order.
    for (int n = 1; n <= kFixedPorts; ++n)
        items.push_back({"COM" + std::to_string(n), {}});

    std::vector<MachinePort> extra;
    for (const MachinePort& port : found) {
        // A port already reachable as a fixed port, by name or by the device one opens, is not
        // listed twice. Ports with no location are dropped too.
        const bool isFixed =
            fixedPortNumber(port.location) != 0 ||
            std::find(fixedDevices.begin(), fixedDevices.end(), port.location) != fixedDevices.end();
        if (!isFixed && !port.location.empty())
            extra.push_back(port);
    }
    // Stable: ports with equal locations keep the order they were found in.
    std::stable_sort(extra.begin(), extra.end(), [](const MachinePort& a, const MachinePort& b) {
        if (isUsbAdapter(a) != isUsbAdapter(b))
            return isUsbAdapter(a);
        return a.location < b.location;
    });
    for (const MachinePort& port : extra) {
        std::string text = port.location;
        std::string about = port.description;
        // For example "/dev/ttyUSB0" described "USB Serial" by maker "Maker" is shown as
        // "/dev/ttyUSB0 (USB Serial, Maker)". The maker is skipped when the description already
        // contains it.
        if (!port.manufacturer.empty() && about.find(port.manufacturer) == std::string::npos)
            about += (about.empty() ? "" : ", ") + port.manufacturer;
        if (!about.empty())
            text += " (" + about + ")";
        items.push_back({text, port.location});
    }
    return items;
}

void markDeniedPorts(std::vector<PortItem>& items, const std::vector<std::string>& fixedDevices,
                     const std::function<bool(const std::string& device)>& isDenied)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Fixed items have no device of their own and are asked about fixedDevices[i]. Without
        // one, the device stays empty and the item is not denied.
        const std::string& device = !items[i].device.empty()
                                        ? items[i].device
                                        : (i < fixedDevices.size() ? fixedDevices[i] : items[i].device);
        items[i].denied = !device.empty() && isDenied(device);
    }
}

std::string shownPortText(const PortItem& item, const std::string& mark)
{
    return item.denied ? item.text + mark : item.text;
}

PortChoice choosePort(const std::vector<PortItem>& items, int selectedIndex, const std::string& editText)
{
    const auto itemChoice = [&items](std::size_t index) {
        // Numbers are index + 1: the fixed ports get 1 to 4, and the first machine port gets 5.
        return PortChoice{static_cast<int>(index) + 1, items[index].device};
    };
    // The selection wins only when the edit text equals its item's text exactly; any other text
    // counts as typed.
    if (selectedIndex >= 0 && static_cast<std::size_t>(selectedIndex) < items.size() &&
        items[static_cast<std::size_t>(selectedIndex)].text == editText)
        return itemChoice(static_cast<std::size_t>(selectedIndex));

    const std::string typed = trimmed(editText);
    // A typed COMn is taken before any list lookup.
    if (const int n = fixedPortNumber(typed))
        return {n, {}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A typed device name also finds an item whose text adds a description.
        if (items[i].text == typed || (!items[i].device.empty() && items[i].device == typed))
            return itemChoice(i);
    }
    if (typed.empty())
        return {};
    // An unlisted device gets a number past every item, for example 7 with six items.
    return {static_cast<int>(items.size()) + 1, typed};
}

std::string rememberedPortName(const PortChoice& choice)
{
    if (choice.device.empty())
        return "COM" + std::to_string(choice.portNumber);
    return choice.device;
}

PortStartSelection portStartSelection(const std::vector<PortItem>& items,
                                      const std::optional<std::string>& remembered,
                                      const std::vector<int>& overridden)
{
    // This is 0 when nothing is remembered or the name is not a fixed port.
    const int rememberedCom = remembered ? fixedPortNumber(trimmed(*remembered)) : 0;
    if (!overridden.empty()) {
        // With overrides {2, 4}, a remembered "COM4" selects index 3; any other remembered name
        // selects index 1 (COM2).
        if (std::find(overridden.begin(), overridden.end(), rememberedCom) != overridden.end())
            return {rememberedCom - 1, {}};
        return {*std::min_element(overridden.begin(), overridden.end()) - 1, {}};
    }
    if (!remembered || trimmed(*remembered).empty())
        return {};
    // Index -1 makes the remembered name count as typed text.
    const PortChoice choice = choosePort(items, -1, *remembered);
    if (choice.portNumber >= 1 && static_cast<std::size_t>(choice.portNumber) <= items.size())
        return {choice.portNumber - 1, {}};
    // A device not in the list is shown as typed text with no selection.
    return {-1, choice.device};
}

} // namespace panel
