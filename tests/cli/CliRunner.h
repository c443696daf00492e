// trelmo-cli as a child process for end-to-end tests and the benchmark: one run with its
// arguments and settings, its exit code and both outputs. Every run is bounded in time.
#pragma once

#include <cstddef>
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

// Where the run's output goes and what limits it meets.
struct CliPlacement
{
    std::string stdoutPath{};       // a file (or /dev/full) as standard output; empty: captured
    std::string workingDirectory{}; // empty: the test's own
    std::size_t fileSizeLimit = 0;  // RLIMIT_FSIZE in bytes (SIGXFSZ ignored), as on a full disk; 0: none
};

// One run, without the sanitizers' leak scan at exit: the scan reads the sanitizer runtimes'
// untouched memory and costs a short run about 3,000 page faults, 60 % of its time, and the
// tests make hundreds of runs. `runCliScanningLeaks` keeps it; the runs that tests start
// themselves (signals, the hidden prompt) inherit it.
[[nodiscard]] CliResult runCli(const std::vector<std::string>& args, const CliEnvironment& environment = {},
                               const CliPlacement& placement = {});

// One run as the test itself runs: a leak fails it with the sanitizer's report and exit code.
[[nodiscard]] CliResult runCliScanningLeaks(const std::vector<std::string>& args,
                                            const CliEnvironment& environment = {});

// The program's path.
[[nodiscard]] std::string cliProgram();

} // namespace clitest
