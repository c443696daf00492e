// How trelmo-cli prints a status sample and a read-out: JSON objects with the documented keys,
// and aligned tables with units for a reader.
#pragma once

#include "protocol/StatusSample.h"

#include <string>

namespace cli {

[[nodiscard]] std::string statusJson(const protocol::StatusSample& sample, bool withTime);
[[nodiscard]] std::string statusTable(const protocol::StatusSample& sample);
[[nodiscard]] std::string infoJson(const protocol::LaserInfo& info);
[[nodiscard]] std::string infoTable(const protocol::LaserInfo& info);

// One line per chain for watch without --json or --csv: a heading, then one row per sample.
[[nodiscard]] std::string statusRowHeading();
[[nodiscard]] std::string statusRow(const protocol::StatusSample& sample);

} // namespace cli
