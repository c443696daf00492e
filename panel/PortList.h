// The port selector's list and how a choice becomes a device to open: COM1 to COM4 first (each
// opens its own device or its TRELMO_COMn override), then the serial ports found on the machine,
// USB adapters first; a name typed into the selector's edit field opens that device.
#pragma once

#include "serial/PortNames.h"

#include <string>
#include <vector>

namespace ports {

inline constexpr int kFixedPorts = static_cast<int>(serial::kComPorts);

struct MachinePort
{
    std::string location; // the device to open: "/dev/ttyUSB0", "COM5"
    std::string description;
    std::string manufacturer;
};

struct PortItem
{
    std::string text;   // shown in the list
    std::string device; // empty for COM1 to COM4: the port object maps them itself
};

// COM1 to COM4, then the machine's ports (USB adapters first, then by name), leaving out those
// that are already COM1 to COM4 (`fixedDevices`: the devices these four open).
[[nodiscard]] std::vector<PortItem> portItems(const std::vector<MachinePort>& found,
                                              const std::vector<std::string>& fixedDevices);

struct PortChoice
{
    int portNumber = 0; // 1 to 4 for COM1 to COM4, above 4 for any other device, 0 for none
    std::string device; // empty for COM1 to COM4
};

// The selector's state: the selected index and the edit field's text. The text wins when it was
// typed (it differs from the selected item's): "COMn" (n 1 to 4, any case) is that port, the
// text of a listed item is that item, anything else is a device name (blanks around it dropped).
[[nodiscard]] PortChoice choose(const std::vector<PortItem>& items, int selectedIndex,
                                const std::string& editText);

} // namespace ports
