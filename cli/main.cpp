// trelmo-cli: the laser from a script. One command per run; the exit code says how it ended and
// a failure is told in one line on standard error.
#include "cli/Arguments.h"
#include "cli/OutputCheck.h"
#include "cli/Run.h"
#include "cli/StopSignals.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    cli::installStopSignals();
    QCoreApplication app(argc, argv);
    std::vector<std::string_view> args(argv + 1, argv + argc);
    cli::Invocation invocation;
    cli::Outcome outcome = cli::parseArguments(args, invocation);
    if (outcome.ok() && invocation.help)
        std::cout << cli::helpText();
    else if (outcome.ok() && invocation.version)
        std::cout << "trelmo-cli " TRELMO_VERSION "\n";
    else if (outcome.ok())
        outcome = cli::run(invocation, std::cout);
    // What was printed counts only once it is out: a full disk is a failure.
    if (cli::Outcome flushed = cli::flushOutput(std::cout); outcome.ok())
        outcome = flushed;
    // A reader that went away (`watch | head`) ends the run as it ends the other programs of the
    // pipeline, without a message; the port is already released.
    if (outcome.exit == cli::Exit::ReaderGone)
        cli::endByClosedPipe();
    else if (!outcome.ok())
        std::fprintf(stderr, "trelmo-cli: %s\n", outcome.message.c_str());
    return static_cast<int>(outcome.exit);
}
