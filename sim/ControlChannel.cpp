/*
 * Creates the FIFO at the given path, or reuses one already there, and opens it non-blocking for
 * reading along with a write end of its own. It then turns the bytes that arrive into complete
 * lines, keeping a partial line from one call to the next. The destructor closes both ends and
 * removes the FIFO only when open() created it.
 */
#include "ControlChannel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {
namespace {

constexpr std::size_t kMaxLine = 1024;

} // namespace

ControlChannel::~ControlChannel()
{
    if (m_keepAliveFd >= 0)
        ::close(m_keepAliveFd);
    if (m_readFd >= 0)
        ::close(m_readFd);
    if (m_created)
        ::unlink(m_path.c_str());
}

std::string ControlChannel::open()
{
    // An existing FIFO (EEXIST) is reused; m_created then stays false, so the destructor leaves
    // that FIFO in place.
    if (::mkfifo(m_path.c_str(), 0600) == 0) {
        m_created = true;
    } else if (errno != EEXIST) {
        return "cannot create the control FIFO " + m_path + ": " + std::strerror(errno);
    }
    struct stat st
    {
    };
    if (::stat(m_path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return m_path + " exists and is not a FIFO";
    // The read end is opened first because a non-blocking open of a FIFO's write end fails while
    // no reader has it open.
    m_readFd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_readFd >= 0)
        m_keepAliveFd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_readFd < 0 || m_keepAliveFd < 0)
        return "cannot open the control FIFO " + m_path + ": " + std::strerror(errno);
    return {};
}

std::vector<std::string> ControlChannel::readLines(std::vector<std::string>& errors)
{
    std::vector<std::string> lines;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(m_readFd, buf, sizeof buf);
        // Drains the FIFO until read reports nothing left (EAGAIN) or end-of-file; the held write
        // end keeps end-of-file from appearing when outside writers close.
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                if (!m_discarding)
                    lines.push_back(std::move(m_partial));
                m_partial.clear();
                m_discarding = false;
            } else if (!m_discarding) {
                if (m_partial.size() < kMaxLine) {
                    m_partial.push_back(buf[i]);
                } else {
                    errors.push_back("control line longer than " + std::to_string(kMaxLine) +
                                     " characters ignored");
                    m_partial.clear();
                    m_discarding = true;
                }
            }
        }
    }
    return lines;
}

} // namespace sim
