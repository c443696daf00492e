/*
 * Wraps one file descriptor for the recording. Small helpers give Windows CRT calls and POSIX
 * calls the same names, so RecordFile's methods are written once. RecordFile holds the descriptor
 * and the errno of its last failure. A caller opens the file first, and then read, size, append
 * and truncate act on that descriptor. The path is checked before opening and the descriptor
 * after, and read and write loops retry interrupted calls and short transfers.
 */
#include "record/RecordFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace record {

namespace {

#ifdef _WIN32
using Stat = struct _stat64;
int statPath(const std::filesystem::path& path, Stat& info)
{
    return ::_wstat64(path.c_str(), &info);
}
int statFd(int fd, Stat& info)
{
    return ::_fstat64(fd, &info);
}
int openForAppend(const std::filesystem::path& path)
{
    return ::_wopen(path.c_str(), _O_RDWR | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}
long long readAt(int fd, char* buffer, std::size_t count, std::int64_t offset)
{
    // This version moves the file position before reading, but _O_APPEND still sends each write to
    // the end.
    if (::_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return ::_read(fd, buffer, static_cast<unsigned>(count));
}
long long writeSome(int fd, const char* bytes, std::size_t count)
{
    return ::_write(fd, bytes, static_cast<unsigned>(count));
}
int cutTo(int fd, std::int64_t length)
{
    return ::_chsize_s(fd, length) == 0 ? 0 : -1;
}
int closeFd(int fd)
{
    return ::_close(fd);
}
bool isRegular(const Stat& info)
{
    return (info.st_mode & _S_IFMT) == _S_IFREG;
}
bool isDirectory(const Stat& info)
{
    return (info.st_mode & _S_IFMT) == _S_IFDIR;
}
#else
using Stat = struct stat;
int statPath(const std::filesystem::path& path, Stat& info)
{
    return ::stat(path.c_str(), &info);
}
int statFd(int fd, Stat& info)
{
    return ::fstat(fd, &info);
}
int openForAppend(const std::filesystem::path& path)
{
    // O_NONBLOCK: a named pipe that slipped past the check fails at once instead of waiting
    // for a reader. It changes nothing for a regular file.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
}
long long readAt(int fd, char* buffer, std::size_t count, std::int64_t offset)
{
    // pread leaves the file position unchanged.
    return ::pread(fd, buffer, count, static_cast<off_t>(offset));
}
long long writeSome(int fd, const char* bytes, std::size_t count)
{
    return ::write(fd, bytes, count);
}
int cutTo(int fd, std::int64_t length)
{
    return ::ftruncate(fd, static_cast<off_t>(length));
}
int closeFd(int fd)
{
    return ::close(fd);
}
bool isRegular(const Stat& info)
{
    return S_ISREG(info.st_mode);
}
bool isDirectory(const Stat& info)
{
    return S_ISDIR(info.st_mode);
}
#endif

} // namespace

bool existsButIsNotRegular(const std::filesystem::path& path)
{
    // A folder is left to the open, whose "Is a directory" says it best.
    Stat info{};
    // A path that does not exist fails stat and gives false, so open goes on to create it.
    return statPath(path, info) == 0 && !isRegular(info) && !isDirectory(info);
}

RecordFile::~RecordFile()
{
    close();
}

RecordFile::Opened RecordFile::open(const std::filesystem::path& path)
{
    // Closing first releases any descriptor from an earlier open, so a reopen does not leak it.
    close();
    if (existsButIsNotRegular(path))
        return Opened::NotRegular;
    const int fd = openForAppend(path);
    if (fd < 0) {
        // errno is saved before closeFd can overwrite it.
        m_error = errno;
        return Opened::Failed;
    }
    Stat info{};
    if (statFd(fd, info) != 0) {
        m_error = errno;
        closeFd(fd);
        return Opened::Failed;
    }
    if (!isRegular(info)) {
        closeFd(fd);
        return Opened::NotRegular;
    }
    m_fd = fd;
    return Opened::Ok;
}

void RecordFile::close()
{
    if (m_fd >= 0)
        closeFd(m_fd);
    m_fd = -1;
}

std::string RecordFile::read(std::int64_t offset, std::size_t count)
{
    // Sized up front and shrunk to the bytes actually read, so a read that stops at end of file
    // returns only real data.
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const long long n =
            readAt(m_fd, bytes.data() + got, count - got, offset + static_cast<std::int64_t>(got));
        // An interrupted call is retried at the same position, since nothing was read.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_error = errno;
            return {};
        }
        // Zero bytes means end of file: the loop stops and returns what it has.
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::int64_t RecordFile::size()
{
    Stat info{};
    if (statFd(m_fd, info) != 0) {
        m_error = errno;
        return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
}

bool RecordFile::append(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Cleared so that a zero-byte write, which sets no errno, can be told apart and reported
        // as EIO.
        errno = 0;
        const long long n = writeSome(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = errno != 0 ? errno : EIO;
            return false;
        }
        // A short write advances past what was taken and sends the rest.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool RecordFile::truncate(std::int64_t length)
{
    // m_error keeps its old value on success, so it always describes the last failure.
    if (cutTo(m_fd, length) == 0)
        return true;
    m_error = errno;
    return false;
}

} // namespace record
