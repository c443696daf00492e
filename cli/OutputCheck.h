// Standard output is a result like any other: a write or flush that fails (a full disk, a closed
// pipe) ends the run with exit 6 and one line on standard error, never with a silent 0.
#pragma once

#include "cli/Outcome.h"

#include <ostream>

namespace cli {

// Flushes `out`; exit 6 with the system's reason when it or an earlier write failed.
[[nodiscard]] Outcome flushOutput(std::ostream& out);

} // namespace cli
