// The system's reason for a failed file operation in the language the panel shows: the common
// ones from the program's own table, the rest as the system words them.
#pragma once

#include <QString>

#include <string>

namespace trend {

[[nodiscard]] QString systemReason(int error, const std::string& systemText, bool english);

} // namespace trend
