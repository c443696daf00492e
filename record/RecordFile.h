// The recording's file on the system's own calls: opened without ever blocking (a named pipe
// with no reader would hold the caller for ever), written without a buffer, and cut back to
// a known size when a write fails half way. Plain C++; one small part per platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace record {

class RecordFile
{
public:
    enum class Opened
    {
        Ok,
        NotRegular, // a pipe, a device, a terminal: nothing to append to
        Failed      // the system refused (error() says why)
    };

    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens `path` for appending, creating it if missing. Anything but a regular file is
    // refused before it is opened, and again after (it may have been swapped in between).
    [[nodiscard]] Opened open(const std::filesystem::path& path);
    void close();
    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }

    // Up to `count` bytes from `offset`; fewer at the end of the file, none on an error.
    [[nodiscard]] std::string read(std::int64_t offset, std::size_t count);
    // The size now, or -1 on an error.
    [[nodiscard]] std::int64_t size();
    // Appends all of `bytes`, or fails; a failed write may have left part of them.
    [[nodiscard]] bool append(const std::string& bytes);
    // Cuts the file back to `length` bytes.
    [[nodiscard]] bool truncate(std::int64_t length);

    // The system's error number of the last call that failed.
    [[nodiscard]] int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

// Whether `path` names something that exists and is not a regular file (a named pipe,
// /dev/stdout, a terminal), found without opening it.
[[nodiscard]] bool existsButIsNotRegular(const std::filesystem::path& path);

} // namespace record
