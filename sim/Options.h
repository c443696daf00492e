// The simulator's command line: where it serves, what it logs, and the faults it starts with
// (every control command is also an option, --name or --name=ARGS, commas standing for blanks).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Options
{
    std::string device;  // empty: a new pseudo-terminal
    std::string control; // FIFO that takes control commands while the simulator runs
    std::string link;    // symbolic link kept pointing at the pseudo-terminal
    bool trace = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> controlLines; // from fault options, applied in order at start
};

struct ParsedOptions
{
    Options options;
    std::string error; // empty when the command line was understood
};

// `args` without the program name.
[[nodiscard]] ParsedOptions parseOptions(std::span<const std::string_view> args);
[[nodiscard]] std::string helpText(std::string_view program);

} // namespace sim
