// The 81-digit block of the system-parameter write: the 27 service values in block order, each
// printed as exactly three decimal digits.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace commands {

inline constexpr int kSysParamFields = 27;
inline constexpr unsigned kSysParamFieldMax = 999;

using SysParamValues = std::array<unsigned, kSysParamFields>;

// The block, or nothing when a value does not fit its three digits: such a block would shift
// every later field and the laser would take wrong values.
[[nodiscard]] std::optional<std::string> composeSysParamBlock(const SysParamValues& values);

} // namespace commands
