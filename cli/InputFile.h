// A small input file read whole, without ever blocking or reading without end: a regular file
// (or a link to one) up to a bound, or standard input for "-". A named pipe, a device such as
// /dev/zero or a directory is refused at once.
#pragma once

#include "cli/Outcome.h"

#include <cstddef>
#include <string>

namespace cli {

inline constexpr std::size_t kMaxInputFileBytes = 64 * 1024;

// Reads `file` ("-": standard input) into `text`; exit 1 with one line naming the fault.
[[nodiscard]] Outcome readInputFile(const std::string& file, std::size_t limit, std::string& text);

} // namespace cli
