// Test support: trelmo-laser-sim started as a process, and a raw client on its pseudo-terminal.
// Reads wait for what is expected with a deadline; nothing here sleeps for a fixed time.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace simtest {

using namespace std::chrono_literals;

class SimProcess
{
public:
    // Starts the program with `args`; `env` entries ("NAME=value") are added to the environment.
    explicit SimProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The next line of standard output, without its newline; "" when none came in time.
    std::string readLine(std::chrono::milliseconds timeout = 5s);
    // The next whole line of standard output if it has come already; never waits. For callers
    // that must go on with other work (a window thread's events) while they wait for output.
    std::optional<std::string> takeLine();
    // Standard output up to its end (the program has exited), or what came before the deadline.
    std::string readAll(std::chrono::milliseconds timeout = 5s);
    // Waits until standard error holds `text` `times` times; false when the deadline passed.
    bool waitForError(const std::string& text, int times = 1, std::chrono::milliseconds timeout = 5s);
    // Sends `signal` and waits for the exit; returns the exit code, or 128 + signal number.
    int stop(int signal = 15);
    // Everything the program wrote on standard error so far.
    [[nodiscard]] std::string errorOutput() const;
    [[nodiscard]] pid_t pid() const { return m_pid; }
    // Whether the process still runs.
    bool running();

private:
    // Moves what standard output holds into the buffer, waiting at most `timeoutMs` for it;
    // false when nothing came (the deadline passed, or the output ended).
    bool fill(int timeoutMs);

    pid_t m_pid = -1;
    int m_stdout = -1;
    std::string m_stdoutBuffer;
    std::string m_stderrPath;
    int m_exitCode = -1;
};

// A raw client of a serial line (the other end of the simulator's pseudo-terminal).
class LineClient
{
public:
    explicit LineClient(int fd) : m_fd(fd) {}
    // Opens `path` raw; the client fails the test when it cannot.
    static LineClient open(const std::string& path);
    ~LineClient();
    LineClient(LineClient&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    void write(const std::string& bytes);
    // Reads until what came in ends with `tail` or the deadline passes; returns all of it.
    std::string readUntilEndsWith(const std::string& tail, std::chrono::milliseconds timeout = 5s);
    // Whether the far end hung up (read gives 0 or an error, or poll says POLLHUP) in time.
    bool waitForHangUp(std::chrono::milliseconds timeout = 5s);
    [[nodiscard]] int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// A fresh temporary directory, removed with everything in it at the end of the scope.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    [[nodiscard]] std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Writes one line to the FIFO `path` (the simulator's control channel).
void writeControl(const std::string& path, const std::string& line);

} // namespace simtest
