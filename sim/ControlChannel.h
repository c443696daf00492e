// The control channel (POSIX): a FIFO from which the simulator reads one control command per
// line while it serves, so that a test or a trainer can change its behaviour mid-run.
#pragma once

#include <string>
#include <vector>

namespace sim {

class ControlChannel
{
public:
    explicit ControlChannel(std::string path) : m_path(std::move(path)) {}
    ~ControlChannel();
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    // Creates the FIFO when it is missing and opens it; returns an error text or "".
    [[nodiscard]] std::string open();
    [[nodiscard]] int fd() const { return m_readFd; }
    // Reads what is there; returns the complete lines. An over-long line is dropped with a note
    // in `errors`, so a runaway writer cannot grow the buffer.
    std::vector<std::string> readLines(std::vector<std::string>& errors);

private:
    std::string m_path;
    std::string m_partial;
    bool m_discarding = false;
    bool m_created = false;
    int m_readFd = -1;
    // Held open so that the FIFO never reports end-of-file when a writer closes.
    int m_keepAliveFd = -1;
};

} // namespace sim
