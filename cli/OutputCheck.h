// Standard output is a result like any other: a write or flush that fails (a full disk) ends the
// run with exit 6 and one line on standard error, never with a silent 0. A reader that went away
// on purpose (`trelmo-cli watch | head -n 3`) is no error: the run ends quietly, as the other
// programs of a pipeline do, killed by SIGPIPE once its port is released.
#pragma once

#include "cli/Outcome.h"

#include <ostream>

namespace cli {

// Flushes `out` (standard output); exit 6 with the system's reason when it or an earlier write
// failed, or Exit::ReaderGone without a message when standard output is a pipe nobody reads.
[[nodiscard]] Outcome flushOutput(std::ostream& out);

// Ends the program as a closed pipe ends the programs of a shell's pipeline: by the default
// action of SIGPIPE, which the run ignored until now. Returns only where there is no such signal.
void endByClosedPipe();

} // namespace cli
