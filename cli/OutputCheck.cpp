#include "cli/OutputCheck.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cli {
namespace {

// Whether standard output is a pipe whose reading end is closed: the system marks such a pipe
// as failed for its writer. Asked as well as errno, since a write that failed inside a stream
// may have left errno long before the flush.
bool readerGone(int error)
{
    if (error == EPIPE)
        return true;
#ifdef _WIN32
    return false;
#else
    struct stat info
    {
    };
    if (::fstat(STDOUT_FILENO, &info) != 0 || !S_ISFIFO(info.st_mode))
        return false;
    pollfd output{STDOUT_FILENO, 0, 0};
    return ::poll(&output, 1, 0) == 1 && (output.revents & POLLERR) != 0;
#endif
}

} // namespace

Outcome flushOutput(std::ostream& out)
{
    errno = 0;
    out.flush();
    if (out)
        return done();
    const int error = errno;
    if (readerGone(error))
        return fail(Exit::ReaderGone, {});
    return fail(Exit::Output, std::string("cannot write standard output: ") +
                                  (error != 0 ? std::strerror(error) : "the write failed"));
}

void endByClosedPipe()
{
#ifndef _WIN32
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
#endif
}

} // namespace cli
