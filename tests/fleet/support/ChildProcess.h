// Test support: any program as a child process (mosquitto, mosquitto_sub, trelmo-cli), its
// standard output read line by line with a deadline, its standard error kept in a file. Nothing
// here sleeps for a fixed time.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fleettest {

using namespace std::chrono_literals;

class ChildProcess
{
public:
    // `program` is a path or a name looked up on PATH; `env` entries ("NAME=value") are added to
    // the environment, `unset` names removed from it.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {}, const std::vector<std::string>& unset = {});
    ~ChildProcess(); // SIGKILL if still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output without its newline; "" when none came in time.
    std::string readLine(std::chrono::milliseconds timeout = 5s);
    // Waits until standard error holds `text`; false when the deadline passed.
    bool waitForError(const std::string& text, std::chrono::milliseconds timeout = 5s);
    [[nodiscard]] std::string errorOutput() const;
    // Sends `signal` and waits for the exit; the exit code, or 128 + the signal's number.
    int stop(int signal = 15);
    [[nodiscard]] pid_t pid() const { return m_pid; }

private:
    bool fill(int timeoutMs);

    pid_t m_pid = -1;
    int m_stdout = -1;
    std::string m_buffer;
    std::string m_stderrPath;
    int m_exitCode = -1;
};

// A localhost TCP port that nothing listened on a moment ago.
[[nodiscard]] int freePort();
// Whether something accepts connections on 127.0.0.1:`port` before the deadline.
[[nodiscard]] bool waitForListener(int port, std::chrono::milliseconds timeout = 5s);

} // namespace fleettest
