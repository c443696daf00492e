// "status", "info" and "watch": the panel's status chain and read-out, decoded into the shared
// StatusSample and LaserInfo and printed as a table, JSON or the status recording's CSV.
#pragma once

#include "cli/Arguments.h"
#include "cli/LaserLink.h"

#include <ostream>

namespace cli {

[[nodiscard]] Outcome runStatus(LaserLink& link, Format format, std::ostream& out);
[[nodiscard]] Outcome runInfo(LaserLink& link, Format format, std::ostream& out);
// A status chain every interval until the count is reached or SIGINT / SIGTERM arrives.
[[nodiscard]] Outcome runWatch(LaserLink& link, const Invocation& invocation, std::ostream& out);

} // namespace cli
