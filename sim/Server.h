// The simulator's poll loop (POSIX): reads the line and the control channel, hands bytes to the
// Responder and writes its answers when they are due; hangs up and reopens the line on request.
#pragma once

#include "Options.h"

namespace sim {

// Serves until SIGINT or SIGTERM; returns the process exit code.
int runServer(const Options& options);

} // namespace sim
