// The port selector's list and how a choice becomes a device to open: COM1 to COM4 first (each
// opens its own device or its TRELMO_COMn override), then the serial ports found on the machine,
// USB adapters first; a name typed into the selector's edit field opens that device.
#pragma once

#include "serial/PortNames.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace panel {

inline constexpr int kFixedPorts = static_cast<int>(serial::kComPorts);

struct MachinePort
{
    std::string location; // the device to open: "/dev/ttyUSB0", "COM5"
    std::string description;
    std::string manufacturer;
};

// Lists the machine's serial ports. The panel asks the system unless one is set here (tests
// script the machine's ports and count the listings); an empty one restores the system's.
using MachinePortLister = std::function<std::vector<MachinePort>()>;
void setMachinePortLister(MachinePortLister lister);

struct PortItem
{
    std::string text;    // shown in the list and, once chosen, in the edit field
    std::string device;  // empty for COM1 to COM4: the port object maps them itself
    bool denied = false; // this user may not open it: the list marks it, beside the text
};

// COM1 to COM4, then the machine's ports (USB adapters first, then by name), leaving out those
// that are already COM1 to COM4 (`fixedDevices`: the devices these four open).
[[nodiscard]] std::vector<PortItem> portItems(const std::vector<MachinePort>& found,
                                              const std::vector<std::string>& fixedDevices);

// Marks the items whose device this user may not open (`isDenied`); COM1 to COM4 are asked
// about the devices they open (`fixedDevices`, in their order). The mark is never part of the
// text, so that it never becomes part of a device name either.
void markDeniedPorts(std::vector<PortItem>& items, const std::vector<std::string>& fixedDevices,
                     const std::function<bool(const std::string& device)>& isDenied);

// The item as the list shows it: its text, then `mark` (in the language shown) when denied.
[[nodiscard]] std::string shownPortText(const PortItem& item, const std::string& mark);

struct PortChoice
{
    int portNumber = 0; // 1 to 4 for COM1 to COM4, above 4 for any other device, 0 for none
    std::string device; // empty for COM1 to COM4
};

// The selector's state: the selected index and the edit field's text. The text wins when it was
// typed (it differs from the selected item's): "COMn" (n 1 to 4, any case) is that port, the
// text of a listed item is that item, anything else is a device name (blanks around it dropped).
[[nodiscard]] PortChoice choosePort(const std::vector<PortItem>& items, int selectedIndex,
                                    const std::string& editText);

// The name a successful connect remembers: "COMn" for COM1 to COM4, else the device.
[[nodiscard]] std::string rememberedPortName(const PortChoice& choice);

struct PortStartSelection
{
    int index = 0;        // the item selected at start, or -1 for a typed device
    std::string editText; // the typed device when index is -1
};

// The selector's choice at start. A COMn whose TRELMO_COMn setting is set (`overridden`, 1 to 4)
// wins over the remembered port: the environment points that session at a device on purpose.
// The remembered port stays when it is itself such a COMn; otherwise the lowest overridden COMn
// is chosen. Without overrides the remembered port is chosen (a listed item, else a typed
// device); without either, COM1.
[[nodiscard]] PortStartSelection portStartSelection(const std::vector<PortItem>& items,
                                                    const std::optional<std::string>& remembered,
                                                    const std::vector<int>& overridden);

} // namespace panel
