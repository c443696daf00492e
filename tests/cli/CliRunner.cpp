/*
 * Runs trelmo-cli as a child process through QProcess, so each test sees only its exit code and
 * its two outputs. runCli and runCliScanningLeaks both hand off to one run function and differ
 * only in whether the sanitizer leak scan stays on and whether a placement may be given. run
 * builds the child's environment from the test's own, removes the unset names and then adds the
 * set ones, wires standard input, standard output, working directory and a file-size limit, and
 * waits at most 20 s. exitCode is filled in only when the child finished in time with a normal
 * exit.
 */
#include "CliRunner.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <sys/resource.h>

namespace clitest {
namespace {

// Used twice per run: once for the run itself and once more after a kill.
constexpr int kRunTimeoutMs = 20'000;

CliResult run(const std::vector<std::string>& args, const CliEnvironment& environment,
              const CliPlacement& placement, bool scanLeaks)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A later setting of the same flag wins.
    if (!scanLeaks && env.contains("ASAN_OPTIONS"))
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    // Removals come before additions, so a name may be both removed and set again with a new
    // value.
    for (const std::string& name : environment.unset)
        env.remove(QString::fromStdString(name));
    for (const std::string& entry : environment.set) {
        const auto eq = entry.find('=');
        // Each entry must hold '='; the name is the part before it and the value the part after.
        env.insert(QString::fromStdString(entry.substr(0, eq)), QString::fromStdString(entry.substr(eq + 1)));
    }
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);

    QProcess process;
    process.setProcessEnvironment(env);
    if (!environment.stdinPath.empty())
        process.setStandardInputFile(QString::fromStdString(environment.stdinPath));
    if (!placement.stdoutPath.empty())
        process.setStandardOutputFile(QString::fromStdString(placement.stdoutPath));
    if (!placement.workingDirectory.empty())
        process.setWorkingDirectory(QString::fromStdString(placement.workingDirectory));
    // A limit of 0 leaves the child's file sizes unbounded.
    if (const std::size_t limit = placement.fileSizeLimit) {
        // In the child before it runs: writes beyond the limit fail with EFBIG, as writes to a
        // full disk fail with ENOSPC, instead of killing the program.
        process.setChildProcessModifier([limit] {
            ::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limits are both set, so the child cannot raise its own limit again.
            const rlimit bound{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &bound);
        });
    }
    process.start(QString::fromStdString(cliProgram()), arguments);
    // Without a stdin file, closing the pipe gives the child end of input instead of a wait for
    // input.
    if (environment.stdinPath.empty())
        process.closeWriteChannel();
    CliResult result;
    const bool finished = process.waitForFinished(kRunTimeoutMs);
    // A run past the timeout is killed; the second wait then lets its partial outputs be read.
    if (!finished)
        process.kill();
    process.waitForFinished(kRunTimeoutMs);
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    // A crash or a kill is not a normal exit, so exitCode keeps its -1.
    if (finished && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

} // namespace

std::string cliProgram()
{
    // The path comes from the TRELMO_CLI_PROGRAM macro.
    return TRELMO_CLI_PROGRAM;
}

CliResult runCli(const std::vector<std::string>& args, const CliEnvironment& environment,
                 const CliPlacement& placement)
{
    return run(args, environment, placement, false);
}

CliResult runCliScanningLeaks(const std::vector<std::string>& args, const CliEnvironment& environment)
{
    return run(args, environment, {}, true);
}

} // namespace clitest
