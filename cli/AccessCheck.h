// The access levels of trelmo-cli: the same codes, digests and settings as the panel's service
// area. The code comes from the environment (TRELMO_ACCESS_CODE) or from a prompt that does not
// echo, when standard input is a terminal; never from the command line, which others can read.
#pragma once

#include "cli/Outcome.h"
#include "config/AccessCodes.h"

#include <string_view>

namespace cli {

// Done when the code opens `needed` (or more) for `what` ("set serial-number"); exit 1 when no
// code is at hand or it opens too little.
[[nodiscard]] Outcome requireAccess(protocol::AccessLevel needed, std::string_view what);

} // namespace cli
