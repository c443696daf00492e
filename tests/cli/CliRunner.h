// trelmo-cli as a child process for end-to-end tests and the benchmark: one run with its
// arguments and settings, its exit code and both outputs. Every run is bounded in time.
#pragma once

#include <string>
#include <vector>

namespace clitest {

struct CliResult
{
    int exitCode = -1; // -1: it did not finish in time or crashed
    std::string out;
    std::string err;
};

struct CliEnvironment
{
    std::vector<std::string> set;   // "NAME=value" added to the test's environment
    std::vector<std::string> unset; // names removed from it
    std::string stdinPath;          // a file or terminal as standard input; empty: a closed pipe
};

[[nodiscard]] CliResult runCli(const std::vector<std::string>& args, const CliEnvironment& environment = {});

// The program's path.
[[nodiscard]] std::string cliProgram();

} // namespace clitest
