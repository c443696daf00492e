// trelmo-cli from process start to exit against the simulator on a pseudo-terminal:
//   cli_bench [RUNS]
// (a) "trelmo-cli status": spawn, open, one status chain, print, exit;
// (b) "trelmo-cli --help": spawn, parse, print, exit, without a port: the process start-up share;
// (c) "trelmo-cli watch --count 50 --interval 0": less (b), divided by 50: one chain inside a run.
// Prints its figures; asserts nothing.
#include "sim/SimProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the program once with its output thrown away; the wall time in milliseconds, or a
// negative figure when it failed.
double timedRun(const std::vector<std::string>& args)
{
    std::vector<std::string> store{TRELMO_CLI_PROGRAM};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : store)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = -1;
    int status = 0;
    const bool ran = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     ::waitpid(pid, &status, 0) == pid;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return ran && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1.0;
}

struct Figures
{
    double median = 0;
    double p90 = 0;
    double min = 0;
    int failed = 0;
};

Figures measure(const std::vector<std::string>& args, int runs)
{
    std::vector<double> times;
    Figures figures;
    for (int i = 0; i < runs; ++i) {
        const double ms = timedRun(args);
        if (ms < 0)
            ++figures.failed;
        else
            times.push_back(ms);
    }
    if (times.empty())
        return figures;
    std::sort(times.begin(), times.end());
    figures.median = times[times.size() / 2];
    figures.p90 = times[std::min(times.size() - 1, times.size() * 9 / 10)];
    figures.min = times.front();
    return figures;
}

void print(const char* what, const Figures& f)
{
    std::printf("%-48s median %7.2f ms  p90 %7.2f ms  min %7.2f ms%s\n", what, f.median, f.p90, f.min,
                f.failed ? "  (some runs failed)" : "");
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    simtest::SimProcess sim({});
    const std::string port = sim.readLine();
    if (port.empty()) {
        std::fprintf(stderr, "the simulator printed no path\n");
        return 1;
    }
    constexpr int kChains = 50;
    const Figures status = measure({"--port", port, "status"}, runs);
    const Figures help = measure({"--help"}, runs);
    const Figures watch =
        measure({"--port", port, "watch", "--count", std::to_string(kChains), "--interval", "0"},
                std::max(1, runs / 10));
    std::printf("%d runs each against the simulator on %s\n", runs, port.c_str());
    print("(a) trelmo-cli status, start to exit", status);
    print("(b) trelmo-cli --help (process start-up share)", help);
    std::printf("%-48s median %7.2f ms\n", "(c) one status chain inside a run",
                (watch.median - help.median) / kChains);
    std::printf("start-up share of status: %.0f %% (median)\n",
                status.median > 0 ? 100.0 * help.median / status.median : 0.0);
    return status.failed || help.failed || watch.failed ? 1 : 0;
}
