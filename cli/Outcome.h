// How a trelmo-cli run ends: its exit code and the one line on standard error that says why.
#pragma once

#include <string>
#include <utility>

namespace cli {

enum class Exit
{
    Done = 0,         // done, or confirmed by the laser
    Usage = 1,        // bad arguments, unreadable file, value out of range, missing or wrong access code
    Port = 2,         // the port cannot be opened
    NoReply = 3,      // the laser did not answer in time
    Refused = 4,      // the laser refused ("E", while it emits)
    NotConfirmed = 5, // the laser's echo still differs after the resends
    Output = 6,       // standard output could not be written (a full disk, a file-size limit)
    Stopped = 130,    // Ctrl+C, SIGTERM or SIGHUP before the command was done (watch ends with 0)
    ReaderGone = 141, // standard output is a pipe nobody reads: ends by SIGPIPE, quietly (128 + 13)
};

struct Outcome
{
    Exit exit = Exit::Done;
    std::string message; // empty when done

    [[nodiscard]] bool ok() const { return exit == Exit::Done; }
};

[[nodiscard]] inline Outcome done()
{
    return {};
}

[[nodiscard]] inline Outcome fail(Exit exit, std::string message)
{
    return {exit, std::move(message)};
}

} // namespace cli
