#include "serial/PortNames.h"

#include <cctype>
#include <cstdlib>

namespace serial {

unsigned comNumberOf(std::string_view name)
{
    const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
    if (name.size() != 4 || upper(name[0]) != 'C' || upper(name[1]) != 'O' || upper(name[2]) != 'M')
        return 0;
    const int n = name[3] - '0';
    return n >= 1 && n <= int(kComPorts) ? unsigned(n) : 0;
}

std::string comOverrideVariable(unsigned comNumber)
{
    return "TRELMO_COM" + std::to_string(comNumber);
}

std::string comDeviceName(unsigned comNumber)
{
    if (comNumber == 0)
        return {};
    if (const char* override = std::getenv(comOverrideVariable(comNumber).c_str()); override && *override)
        return override;
#ifdef _WIN32
    return "COM" + std::to_string(comNumber);
#else
    return "/dev/ttyS" + std::to_string(comNumber - 1);
#endif
}

} // namespace serial
