// The simulator's line-based control language: one command per line changes the faults it
// injects or the inputs of the simulated laser. The same commands come from the command line
// (as options) and from the control channel while it runs.
#pragma once

#include "Faults.h"
#include "LaserState.h"

#include <span>
#include <string>
#include <string_view>

namespace sim {

struct ControlCommandHelp
{
    std::string_view name;
    std::string_view arguments;
    std::string_view meaning;
    bool needsArgument; // as an option: --name takes the next argument when it has no "="
};

// Every control command, in the order --help, docs/simulator.md and the manual page list them.
std::span<const ControlCommandHelp> controlCommands();

// Carries out one command line; returns an error text, or an empty string when it was done.
[[nodiscard]] std::string applyControl(std::string_view line, Faults& faults, LaserState& laser);

} // namespace sim
