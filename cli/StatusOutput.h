// How trelmo-cli prints a status sample and a read-out for a reader: aligned tables with units.
// Their JSON form is protocol/StatusJson.h, shared with the fleet's messages.
#pragma once

#include "protocol/StatusSample.h"

#include <string>

namespace cli {

[[nodiscard]] std::string statusTable(const protocol::StatusSample& sample);
[[nodiscard]] std::string infoTable(const protocol::LaserInfo& info);

// One line per chain for watch without --json or --csv: a heading, then one row per sample.
[[nodiscard]] std::string statusRowHeading();
[[nodiscard]] std::string statusRow(const protocol::StatusSample& sample);

} // namespace cli
