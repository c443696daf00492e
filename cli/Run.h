// Runs one parsed invocation: the checks that need no laser first (values, files, access code),
// then the port, then the exchange with the laser.
#pragma once

#include "cli/Arguments.h"

#include <ostream>

namespace cli {

[[nodiscard]] Outcome run(const Invocation& invocation, std::ostream& out);

} // namespace cli
