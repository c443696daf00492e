// Reading the program's settings from the environment without Qt, the same way on every
// platform (MSVC deprecates std::getenv, C4996, in favour of _dupenv_s).
#pragma once

#include <optional>
#include <string>

namespace config {

// The value of the environment variable `name`; nothing when it is unset.
[[nodiscard]] std::optional<std::string> environmentVariable(const char* name);

} // namespace config
