#include "cli/OutputCheck.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace cli {

Outcome flushOutput(std::ostream& out)
{
    errno = 0;
    out.flush();
    if (out)
        return done();
    const int error = errno;
    return fail(Exit::Output, std::string("cannot write standard output: ") +
                                  (error != 0 ? std::strerror(error) : "the write failed"));
}

} // namespace cli
