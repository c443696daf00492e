// "params save FILE" and "params load FILE": the laser's 27 system parameters to a JSON file and
// back as one code-66 write, every value checked against the ranges the panel checks first.
//
//     {
//       "system_parameters": [27 integers in block order],
//       "serial_number": "...", "firmware": "...", "saved_at": "2026-12-13T21:04:05Z"
//     }
#pragma once

#include "cli/Arguments.h"
#include "cli/LaserLink.h"
#include "protocol/SysParamBlock.h"

#include <ostream>
#include <string>

namespace cli {

// Reads the block, the serial number and the firmware and writes them to `file` (replaced whole
// or not at all).
[[nodiscard]] Outcome saveParams(LaserLink& link, const std::string& file, Format format, std::ostream& out);

// Reads a saved file and checks every value; exit 1 naming the file's fault or the first field
// out of its range.
[[nodiscard]] Outcome readParamsFile(const std::string& file, protocol::SysParamValues& values);

// Writes the values as one code-66 frame with the write token setting and confirms the echo of
// the last field.
[[nodiscard]] Outcome loadParams(LaserLink& link, const protocol::SysParamValues& values, Format format,
                                 std::ostream& out);

} // namespace cli
