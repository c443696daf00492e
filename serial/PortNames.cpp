#include "serial/PortNames.h"

#include "config/Settings.h"

#include <cctype>

namespace serial {

unsigned comNumberOf(std::string_view name)
{
    const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
    if (name.size() != 4 || upper(name[0]) != 'C' || upper(name[1]) != 'O' || upper(name[2]) != 'M')
        return 0;
    const int n = name[3] - '0';
    return n >= 1 && n <= int(kComPorts) ? unsigned(n) : 0;
}

std::string comDeviceName(unsigned comNumber)
{
    if (comNumber == 0)
        return {};
    if (std::string override = config::comOverride(comNumber); !override.empty())
        return override;
#if defined(_WIN32)
    return "COM" + std::to_string(comNumber);
#elif defined(__APPLE__)
    // macOS has no fixed serial devices to number (adapters appear as /dev/cu.<driver-name>):
    // COMn opens only what TRELMO_COMn names, and the found ports are listed after COM1 to COM4.
    return {};
#else
    return "/dev/ttyS" + std::to_string(comNumber - 1);
#endif
}

} // namespace serial
