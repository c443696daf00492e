/*
 * Runs a program as a child with posix_spawnp: standard input from /dev/null, standard output on a
 * pipe the parent reads, standard error into a temporary file. readLine collects pipe reads in
 * m_buffer until a newline or the deadline; waitForError rereads the file until it holds the text.
 * stop signals and reaps the child and remembers the exit code, so later calls and the destructor
 * do nothing more to it; the destructor also closes the pipe and deletes the file. freePort and
 * waitForListener probe localhost TCP ports for the broker tests.
 */
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fleettest {
namespace {

// Clamped at 0, so a passed deadline makes poll return at once; a negative timeout would make it
// wait without end.
int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

sockaddr_in localhost(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::vector<std::string>& unset)
{
    // mkstemp creates the file under a unique name; only the path is kept, and the child opens it
    // again, truncated, as its standard error.
    char pattern[] = "/tmp/trelmo-fleet-stderr-XXXXXX";
    const int errFd = ::mkstemp(pattern);
    EXPECT_GE(errFd, 0);
    ::close(errFd);
    m_stderrPath = pattern;

    int out[2];
    // Both ends are close-on-exec so the child inherits neither; the dup2 onto descriptor 1 gives
    // it a copy without that flag.
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, m_stderrPath.c_str(), O_WRONLY | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    // Inherited variables are dropped when named in `unset` or when `env` sets them again, so each
    // name appears once; rfind(x, 0) == 0 tests for the prefix "NAME=".
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool removed = false;
        for (const std::string& name : unset)
            removed = removed || entry.rfind(name + "=", 0) == 0;
        for (const std::string& added : env)
            removed = removed || entry.rfind(added.substr(0, added.find('=') + 1), 0) == 0;
        if (!removed)
            envStore.push_back(entry);
    }
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // The parent closes its write end after the spawn, so once the child exits a read returns 0
    // instead of waiting.
    const int rc = ::posix_spawnp(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    EXPECT_EQ(rc, 0) << "cannot start " << program << ": " << std::strerror(rc);
    // A pid of -1 makes stop, and so the destructor, leave processes alone when the spawn failed.
    if (rc != 0)
        m_pid = -1;
    m_stdout = out[0];
}

ChildProcess::~ChildProcess()
{
    stop(SIGKILL);
    if (m_stdout >= 0)
        ::close(m_stdout);
    ::unlink(m_stderrPath.c_str());
}

// One read of at most 4096 bytes per call; false on timeout, error or end of output, which
// readLine passes on as "".
bool ChildProcess::fill(int timeoutMs)
{
    pollfd p{m_stdout, POLLIN, 0};
    if (m_stdout < 0 || ::poll(&p, 1, timeoutMs) <= 0)
        return false;
    char chunk[4096];
    const ssize_t n = ::read(m_stdout, chunk, sizeof chunk);
    if (n <= 0)
        return false;
    m_buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

// Bytes after the newline stay in m_buffer for the next call, so one read holding several lines
// yields them one by one.
std::string ChildProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const auto newline = m_buffer.find('\n'); newline != std::string::npos) {
            std::string line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return line;
        }
        if (!fill(remainingMs(deadline)))
            return {};
    }
}

std::string ChildProcess::errorOutput() const
{
    std::ifstream file(m_stderrPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool ChildProcess::waitForError(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (errorOutput().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms); // a file has no readiness to wait on
    }
    return true;
}

// waitpid blocks until the child exits; with signal 0 nothing is sent and this only waits, as the
// helper in MqttParts.cpp relies on.
int ChildProcess::stop(int signal)
{
    if (m_pid <= 0)
        return m_exitCode;
    ::kill(m_pid, signal);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    // A child killed by SIGKILL (9) gives 128 + 9 = 137.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_exitCode;
}

// Binding port 0 lets the kernel choose; the socket is closed again, so the port is free but not
// reserved.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = localhost(0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool waitForListener(int port, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // A fresh socket each attempt, closed whether or not the connect succeeded.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = localhost(port);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (ok)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms); // a refused connect has no readiness to wait on
    }
}

} // namespace fleettest
