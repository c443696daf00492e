/*
 * Returns a variable as an owned string with either compiler: the copy that _dupenv_s allocates is
 * freed once copied, and getenv's text is copied at once.
 */
#include "config/Environment.h"

#include <cstdlib>

namespace config {

std::optional<std::string> environmentVariable(const char* name)
{
#ifdef _MSC_VER
    char* value = nullptr;
    std::size_t size = 0;
    if (_dupenv_s(&value, &size, name) != 0 || value == nullptr)
        return std::nullopt;
    std::string text(value);
    std::free(value);
    return text;
#else
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
#endif
}

} // namespace config
