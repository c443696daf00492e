/*
 * Reads a whole file, or standard input for "-", into a string that holds at most `limit` bytes.
 * Every failure is an Exit::Usage outcome that names the source through shownName. On POSIX the
 * file is opened once and its descriptor is checked with fstat for type and size, then read up to
 * that size. On Windows QFileInfo and QFile do the same checks by path.
 */
#include "cli/InputFile.h"

#include "cli/MessageText.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <iostream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cli {
namespace {

// Names in messages pass through escapeControls; "-" is shown as "standard input".
std::string shownName(const std::string& file)
{
    return file == "-" ? std::string("standard input") : escapeControls(file);
}

Outcome fault(const std::string& file, const std::string& why)
{
    return fail(Exit::Usage, shownName(file) + ": " + why);
}

// The limit is shown in whole KiB, rounded down: 65536 gives "64 KiB".
std::string tooLarge(std::size_t limit)
{
    return "larger than " + std::to_string(limit / 1024) + " KiB, more than any saved file holds";
}

// Reads in 4096-byte chunks. A final short chunk makes read() false but leaves gcount above 0, so
// it is still appended. Reading stops once text passes the limit, so at most limit plus one chunk
// is held.
Outcome readStandardInput(std::size_t limit, std::string& text)
{
    text.clear();
    char chunk[4096];
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
        if (text.size() > limit)
            return fault("-", tooLarge(limit));
    }
    // bad() marks a read error; the fail and eof flags set by the last short read are the normal
    // end.
    if (std::cin.bad())
        return fault("-", "cannot read it");
    return done();
}

} // namespace

// `text` is meant to be used only when the outcome is done.
Outcome readInputFile(const std::string& file, std::size_t limit, std::string& text)
{
    if (file == "-")
        return readStandardInput(limit, text);
#ifndef _WIN32
    // Opened without blocking, so that a named pipe nobody writes to cannot hold the run; the
    // type is then taken from what was opened, not from the name, which may change meanwhile.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // A missing file, a missing permission and similar cases all come back as strerror's text.
    if (fd < 0)
        return fault(file, std::string("cannot read it: ") + std::strerror(errno));
    struct stat st
    {
    };
    // Every branch below falls through to close, so the descriptor is closed on each path.
    Outcome outcome = done();
    if (::fstat(fd, &st) != 0) {
        outcome = fault(file, std::string("cannot read it: ") + std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        outcome = fault(file, "not a regular file (give a file, or - for standard input)");
    } else if (static_cast<std::size_t>(st.st_size) > limit) {
        outcome = fault(file, tooLarge(limit));
    } else {
        text.assign(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        // A file that grows while it is read is read only up to its size at the start.
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            // A read interrupted by a signal is retried.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                outcome = fault(file, std::string("cannot read it: ") + std::strerror(errno));
                break;
            }
            // The file shrank after fstat; resize below keeps only the bytes read.
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
    }
    ::close(fd);
    return outcome;
#else
    // A missing file passes this check and fails at open, whose error string is reported.
    const QFileInfo info(QString::fromStdString(file));
    if (info.exists() && !info.isFile())
        return fault(file, "not a regular file (give a file, or - for standard input)");
    if (static_cast<std::size_t>(info.size()) > limit)
        return fault(file, tooLarge(limit));
    QFile source(info.filePath());
    if (!source.open(QIODevice::ReadOnly))
        return fault(file, "cannot read it: " + source.errorString().toStdString());
    // Reading one byte past the limit catches a file that grew after the size check.
    const QByteArray bytes = source.read(qint64(limit) + 1);
    if (static_cast<std::size_t>(bytes.size()) > limit)
        return fault(file, tooLarge(limit));
    text = bytes.toStdString();
    return done();
#endif
}

} // namespace cli
