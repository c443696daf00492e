/*
 * Runs the simulator as a child process for the tests. posix_spawn puts the child's standard
 * output on a pipe, which is read line by line against deadlines, and its standard error into a
 * temporary file that is read again whenever asked. running and stop reap the child and keep its
 * exit code; the destructor kills a child that is still running. LineClient talks raw to the
 * pseudo-terminal through nonblocking reads and writes, with poll used for every wait. TempDir and
 * writeControl supply the directory and the FIFO writes for the control channel.
 */
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

// The parent's environment, copied so the child inherits it before the extra entries.
extern char** environ;

namespace simtest {
namespace {

// Clamped to 0 once the deadline has passed: poll takes a negative timeout as a wait with no end.
int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

SimProcess::SimProcess(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    char pattern[] = "/tmp/trelmo-sim-stderr-XXXXXX";
    // mkstemp creates a file under a unique name; it is closed here because the child opens it
    // again by path as its standard error.
    const int errFd = ::mkstemp(pattern);
    EXPECT_GE(errFd, 0);
    ::close(errFd);
    m_stderrPath = pattern;

    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child needs only the write end, so it closes the read end.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // O_TRUNC starts standard error empty, so waitForError counts only text from this run.
    posix_spawn_file_actions_addopen(&actions, 2, m_stderrPath.c_str(), O_WRONLY | O_TRUNC, 0600);

    // argStore owns the strings while argv points into them; both must outlive posix_spawn.
    std::vector<std::string> argStore{TRELMO_SIM_PROGRAM};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        envStore.emplace_back(*e);
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    EXPECT_EQ(::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0) << argv[0];
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    m_stdout = out[0];
}

SimProcess::~SimProcess()
{
    // Kills only a child that was started and has not been reaped yet.
    if (m_pid > 0 && m_exitCode < 0)
        stop(SIGKILL);
    if (m_stdout >= 0)
        ::close(m_stdout);
    ::unlink(m_stderrPath.c_str());
}

// Does at most one read of up to 512 bytes. It returns false on timeout, on a read error and at
// end of output alike.
bool SimProcess::fill(int timeoutMs)
{
    pollfd p{m_stdout, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    char buf[512];
    const ssize_t n = ::read(m_stdout, buf, sizeof buf);
    if (n <= 0)
        return false;
    m_stdoutBuffer.append(buf, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> SimProcess::takeLine()
{
    // fill(0) never waits: this goes on only while bytes keep arriving without a newline.
    while (m_stdoutBuffer.find('\n') == std::string::npos)
        if (!fill(0))
            return std::nullopt;
    const auto nl = m_stdoutBuffer.find('\n');
    std::string line = m_stdoutBuffer.substr(0, nl);
    m_stdoutBuffer.erase(0, nl + 1);
    return line;
}

std::string SimProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto line = takeLine())
            return *line;
        // Waits for more output only until the deadline; a complete line already in the buffer is
        // returned first.
        if (!fill(remainingMs(deadline)))
            return {};
    }
}

std::string SimProcess::readAll(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (fill(remainingMs(deadline))) {
    }
    // Empties the buffer and returns all of it, lines not yet taken included.
    return std::exchange(m_stdoutBuffer, {});
}

bool SimProcess::waitForError(const std::string& text, int times, std::chrono::milliseconds timeout)
{
    // The program writes its trace as it goes; look again whenever standard error may have grown.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::string all = errorOutput();
        int found = 0;
        // Counts occurrences that do not overlap: "aa" is found once in "aaa".
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
            ++found;
        if (found >= times)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::poll(nullptr, 0, 5);
    }
}

bool SimProcess::running()
{
    if (m_exitCode >= 0)
        return false;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    // With WNOHANG a result of 0 means the child has not exited yet.
    if (r == 0)
        return true;
    // A child killed by signal 9 is recorded as 137.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

int SimProcess::stop(int signal)
{
    // An exit code already recorded is returned without sending any signal.
    if (m_exitCode >= 0 || !running())
        return m_exitCode;
    ::kill(m_pid, signal);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_exitCode;
}

std::string SimProcess::errorOutput() const
{
    std::ifstream in(m_stderrPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

LineClient LineClient::open(const std::string& path)
{
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal; O_NONBLOCK
    // makes every wait go through poll.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path << ": " << std::strerror(errno);
    if (fd >= 0) {
        termios tio{};
        EXPECT_EQ(::tcgetattr(fd, &tio), 0);
        ::cfmakeraw(&tio);
        EXPECT_EQ(::tcsetattr(fd, TCSANOW, &tio), 0);
    }
    return LineClient(fd);
}

LineClient::~LineClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void LineClient::write(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // On EAGAIN, EINTR or a write of zero bytes it waits up to one second for room and tries
        // again; any other error fails the test.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            ADD_FAILURE() << "write: " << std::strerror(errno);
            return;
        }
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, 1000);
    }
}

std::string LineClient::readUntilEndsWith(const std::string& tail, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string got;
    // Returns what came even when the tail never did; the caller compares it.
    while (!got.ends_with(tail)) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0)
            break;
        char buf[4096];
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

bool LineClient::waitForHangUp(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0)
            return false;
        if (p.revents & (POLLHUP | POLLERR))
            return true;
        char buf[256];
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        // End of file or a read error other than EAGAIN counts as a hang-up too; bytes read while
        // waiting are thrown away.
        if (n == 0 || (n < 0 && errno != EAGAIN))
            return true;
    }
}

TempDir::TempDir()
{
    char pattern[] = "/tmp/trelmo-sim-test-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    EXPECT_NE(dir, nullptr);
    m_path = dir ? dir : "/tmp";
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// Opening a FIFO for writing waits until the simulator has it open for reading.
void writeControl(const std::string& path, const std::string& line)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path << ": " << std::strerror(errno);
    // The line goes out with its newline in a single write.
    const std::string text = line + "\n";
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

} // namespace simtest
