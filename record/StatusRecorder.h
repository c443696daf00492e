// The status recording: a CSV file with one row per status sample, each row handed to the
// system as soon as it is written, so that a crash or a kill loses no row already recorded.
// A file that already holds a recording is appended to; any other non-empty file is refused
// and left as it is. Plain C++: the panel and the command-line tool record alike.
#pragma once

#include "protocol/StatusSample.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace record {

enum class OpenStatus
{
    Created,     // a new or empty file: the header was written
    Appended,    // a recording with the same header: rows follow the old ones
    OtherHeader, // a file with some other first line: refused, left unchanged
    CannotOpen   // the system refused (reason says why)
};

struct OpenResult
{
    OpenStatus status = OpenStatus::CannotOpen;
    std::string reason; // the system's text, for CannotOpen

    [[nodiscard]] bool ok() const { return status == OpenStatus::Created || status == OpenStatus::Appended; }
};

class StatusRecorder
{
public:
    StatusRecorder() = default;
    ~StatusRecorder();
    StatusRecorder(const StatusRecorder&) = delete;
    StatusRecorder& operator=(const StatusRecorder&) = delete;

    // Closes a recording in progress, then opens `path`.
    [[nodiscard]] OpenResult open(const std::filesystem::path& path);
    // Writes and flushes one row. False when the system refused (a full disk, a vanished
    // drive): the recording is closed then and lastError() says why.
    [[nodiscard]] bool write(const protocol::StatusSample& sample);
    void close();

    [[nodiscard]] bool isOpen() const { return m_file != nullptr; }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] const std::string& lastError() const { return m_lastError; }

private:
    std::FILE* m_file = nullptr;
    std::filesystem::path m_path;
    std::string m_lastError;
};

} // namespace record
