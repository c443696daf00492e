// Ctrl+C (SIGINT), SIGTERM and SIGHUP ask a trelmo-cli run to stop. They only raise a flag: the
// run ends at its next check (a wait for a reply looks every few milliseconds), so the port and
// its lock file are released and a hidden prompt puts the terminal's echo back. SIGPIPE is
// ignored, so that a closed standard output is a failed write that ends the run in order
// (OutputCheck.h).
#pragma once

namespace cli {

void installStopSignals();

[[nodiscard]] bool stopRequested();

// The name of the signal that asked ("SIGINT"), or "" when none did.
[[nodiscard]] const char* stopSignalName();

} // namespace cli
