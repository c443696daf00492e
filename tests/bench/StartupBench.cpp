// The panel's start-up as the operator sees it: from launching the program to its window being
// mapped on the X display, measured from outside through the X server (the program under test is
// not changed for it). Also a start-up stress run: every launch is ended with SIGTERM once its
// window is up, and a launch that ends otherwise than with exit code 0 is counted and its
// standard error kept.
//
//   startup_bench [--runs N] [--load N] [--keep DIR] [--program PATH]... [-- ARGUMENTS]
//
//   --runs N        launches per program (default 20)
//   --load N        N busy processes beside the launches, for a start-up under load
//   --keep DIR      standard error of each launch that did not end with 0, as DIR/launch-K.err
//   --program PATH  the program to launch (default: the build's trelmo); given twice or more, the
//                   launches alternate between them and the figures are compared with the first
//
// Needs an X display (DISPLAY), e.g. under xvfb-run. Prints figures; asserts nothing, but exits 1
// when a launch failed, so that the CTest run of a few launches shows that it still works.
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Settings
{
    int runs = 20;
    int load = 0;
    std::string keepDir;
    std::vector<std::string> programs;
    std::vector<std::string> arguments;
};

struct Launch
{
    std::optional<double> mappedMs; // nothing: the window never came up
    int status = 0;                 // as waitpid reports it
    bool ended = true;              // false: it had to be killed
};

class Display
{
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = atom("_NET_WM_PID");
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    [[nodiscard]] bool ok() const { return !xcb_connection_has_error(m_connection) && m_pidAtom; }

    // Waits until a top-level window of process `pid` is mapped; false at `deadline`.
    bool waitForMap(pid_t pid, Clock::time_point deadline)
    {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                    !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect &&
                                    pidOf(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == pid;
                std::free(event);
                if (mapped)
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms || xcb_connection_has_error(m_connection))
                return false;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        }
    }

    // Reads what was left over from an earlier launch.
    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t result = reply ? reply->atom : 0;
        std::free(reply);
        return result;
    }
    pid_t pidOf(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        pid_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

// Waits for `pid` to end, up to `bound`; kills it after that.
Launch finish(pid_t pid, Launch launch, std::chrono::milliseconds bound)
{
    const auto deadline = Clock::now() + bound;
    for (;;) {
        const pid_t done = ::waitpid(pid, &launch.status, WNOHANG);
        if (done == pid)
            return launch;
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &launch.status, 0);
            launch.ended = false;
            return launch;
        }
        ::usleep(5000);
    }
}

Launch launchOnce(Display& display, const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& errFile)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    display.drain();
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    Launch launch;
    if (spawned != 0) {
        launch.status = W_EXITCODE(127, 0);
        return launch;
    }
    if (display.waitForMap(pid, start + 120s))
        launch.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::kill(pid, SIGTERM);
    return finish(pid, launch, 30s);
}

std::string describe(const Launch& launch)
{
    if (!launch.ended)
        return "did not end after SIGTERM (killed)";
    if (WIFSIGNALED(launch.status))
        return std::string("killed by signal ") + std::to_string(WTERMSIG(launch.status)) + " (" +
               strsignal(WTERMSIG(launch.status)) + ")";
    return "exit code " + std::to_string(WEXITSTATUS(launch.status));
}

bool clean(const Launch& launch)
{
    return launch.ended && WIFEXITED(launch.status) && WEXITSTATUS(launch.status) == 0 && launch.mappedMs;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

std::vector<pid_t> startLoad(int count)
{
    std::vector<pid_t> busy;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            volatile unsigned long spins = 0;
            for (;;) {
                spins = spins + 1;
            }
        }
        if (pid > 0)
            busy.push_back(pid);
    }
    return busy;
}

void stopLoad(const std::vector<pid_t>& busy)
{
    for (pid_t pid : busy)
        ::kill(pid, SIGKILL);
    for (pid_t pid : busy)
        ::waitpid(pid, nullptr, 0);
}

std::optional<Settings> parse(int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--") {
            settings.arguments.assign(argv + i + 1, argv + argc);
            break;
        }
        if (option == "--runs" && hasValue)
            settings.runs = std::atoi(argv[++i]);
        else if (option == "--load" && hasValue)
            settings.load = std::atoi(argv[++i]);
        else if (option == "--keep" && hasValue)
            settings.keepDir = argv[++i];
        else if (option == "--program" && hasValue)
            settings.programs.emplace_back(argv[++i]);
        else
            return std::nullopt;
    }
    if (settings.programs.empty())
        settings.programs.emplace_back(TRELMO_PROGRAM);
    if (settings.runs < 1)
        return std::nullopt;
    return settings;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Settings> settings = parse(argc, argv);
    if (!settings) {
        std::fputs(
            "usage: startup_bench [--runs N] [--load N] [--keep DIR] [--program PATH]... [-- ARGUMENTS]\n",
            stderr);
        return 2;
    }
    // A long stress run may be stopped: what it has seen so far is on the terminal or in the log.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Display display;
    if (!display.ok()) {
        std::fputs("startup_bench: no X display (run it under xvfb-run)\n", stderr);
        return 2;
    }
    // Each launch starts as a first start, with settings of its own and nothing else shown.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("trelmo-startup-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    ::setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("TRELMO_CONNECT_AT_START");
    if (!settings->keepDir.empty())
        std::filesystem::create_directories(settings->keepDir);

    const std::vector<pid_t> busy = startLoad(settings->load);
    std::map<std::string, std::vector<double>> mapped;
    std::map<std::string, int> failed;
    const std::string errFile = (work / "launch.err").string();
    int launchNumber = 0;
    for (int run = 0; run < settings->runs; ++run) {
        for (const std::string& program : settings->programs) {
            ++launchNumber;
            const Launch launch = launchOnce(display, program, settings->arguments, errFile);
            if (launch.mappedMs)
                mapped[program].push_back(*launch.mappedMs);
            if (!clean(launch))
                ++failed[program];
            if (launchNumber % 50 == 0) {
                int failures = 0;
                for (const auto& entry : failed)
                    failures += entry.second;
                std::printf("%d launches, %d failed\n", launchNumber, failures);
            }
            if (clean(launch))
                continue;
            std::printf("launch %d of %s: %s%s\n", launchNumber, program.c_str(), describe(launch).c_str(),
                        launch.mappedMs ? "" : ", no window");
            if (!settings->keepDir.empty()) {
                const std::string kept =
                    settings->keepDir + "/launch-" + std::to_string(launchNumber) + ".err";
                std::filesystem::copy_file(errFile, kept, std::filesystem::copy_options::overwrite_existing);
                std::printf("  its standard error: %s\n", kept.c_str());
            }
        }
    }
    stopLoad(busy);
    std::filesystem::remove_all(work);

    std::printf("launch to window mapped, %d launches each%s:\n", settings->runs,
                settings->load ? (", with " + std::to_string(settings->load) + " busy processes").c_str()
                               : "");
    std::optional<double> firstMedian;
    for (const std::string& program : settings->programs) {
        const std::vector<double>& times = mapped[program];
        std::printf("  %s\n", program.c_str());
        if (times.empty()) {
            std::printf("    no window came up\n");
            continue;
        }
        const double median = percentile(times, 0.5);
        std::printf(
            "    median %7.1f ms   min %7.1f ms   90%% %7.1f ms   max %7.1f ms   failed launches %d\n",
            median, percentile(times, 0), percentile(times, 0.9), percentile(times, 1), failed[program]);
        if (!firstMedian)
            firstMedian = median;
        else
            std::printf("    median against the first program: %.2f\n", median / *firstMedian);
    }
    int failures = 0;
    for (const auto& [program, count] : failed)
        failures += count;
    return failures == 0 ? 0 : 1;
}
