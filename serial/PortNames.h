// Which device a COM number opens: COMn is "COMn" on Windows, /dev/ttyS(n-1) on Linux and the
// other Unix systems, and nothing on macOS; the setting TRELMO_COMn points it at any other device
// (a USB adapter, a pseudo-terminal).
#pragma once

#include <string>
#include <string_view>

namespace serial {

// The COM numbers the program offers by name: COM1 to COM4.
inline constexpr unsigned kComPorts = 4;

// "COM1" to "COM4" in any case gives 1 to 4; anything else 0.
[[nodiscard]] unsigned comNumberOf(std::string_view name);

// The device path for COM `comNumber`; empty for 0, which names no port, and on macOS for a
// COM number without its setting.
[[nodiscard]] std::string comDeviceName(unsigned comNumber);

} // namespace serial
