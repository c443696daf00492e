#include "serial/PortNames.h"

#include <cstdlib>

namespace serial {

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
