// Sets and clears environment variables in tests that use no Qt (the protocol and simulator
// tests, which are also cross-built for Windows); Qt tests use qputenv and qunsetenv. Reading
// one is protocol::environmentVariable.
#pragma once

#include <cstdlib>

namespace testing_support {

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
