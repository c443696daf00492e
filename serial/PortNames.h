// Which device a COM number opens: COMn is "COMn" on Windows and /dev/ttyS(n-1) elsewhere, and
// the setting TRELMO_COMn points it at any other device (a USB adapter, a pseudo-terminal).
#pragma once

#include <string>

namespace serial {

// The device path for COM `comNumber`; empty for 0, which names no port.
[[nodiscard]] std::string comDeviceName(unsigned comNumber);

// The name of the setting that overrides COM `comNumber` ("TRELMO_COM1" ...).
[[nodiscard]] std::string comOverrideVariable(unsigned comNumber);

} // namespace serial
