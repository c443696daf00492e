// "set NAME VALUE" and "emission on|off": one setting sent as the panel sends it, and its echo
// judged as the panel judges it, with up to three resends on a mismatch.
#pragma once

#include "cli/Arguments.h"
#include "cli/LaserLink.h"
#include "config/AccessCodes.h"
#include "protocol/Setters.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace cli {

struct SetRequest
{
    const protocol::SetterRow* row = nullptr;
    std::string value;      // as given
    std::string frame;      // what goes to the laser
    std::int64_t shown = 0; // what the echo is compared with
};

// Checks `value` for the setting and composes its frame; exit 1 when it cannot be sent.
[[nodiscard]] Outcome prepareSet(const protocol::SetterRow& row, std::string_view value, SetRequest& request);

// What prepareSet takes for the setting, in the words of the help ("1 to 600", "on or off"), read
// from its row: its frame, range, reply cut and the laser's own limit where the row defers to it.
[[nodiscard]] std::string valueRule(const protocol::SetterRow& row);

// The access level the setting needs (the panel's service and calibration sets).
[[nodiscard]] protocol::AccessLevel accessNeeded(const protocol::SetterRow& row);

// Sends the request and judges the answers; prints the result on `out`.
[[nodiscard]] Outcome runSet(LaserLink& link, const SetRequest& request, Format format, std::ostream& out);

} // namespace cli
