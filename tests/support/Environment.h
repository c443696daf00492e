// Sets and clears environment variables in tests that use no Qt (the protocol and simulator
// tests, which are also cross-built for Windows); Qt tests use qputenv and qunsetenv. Reading
// one is testing_support::environmentVariable (the programs read theirs through config/).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

// The value of `name`; nothing when it is unset.
inline std::optional<std::string> environmentVariable(const char* name)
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

// Sets `name` to `value`; a null value removes it.
inline void setEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    // An empty value removes the variable on Windows.
    _putenv_s(name, value ? value : "");
#else
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
#endif
}

} // namespace testing_support
