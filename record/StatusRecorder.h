// The status recording: a CSV file with one row per status sample, each row handed to the
// system as soon as it is written, so that a crash or a kill loses no row already recorded.
// A file that already holds a recording is appended to; any other non-empty file is refused
// and left as it is. Only regular files are recorded to: a named pipe or a device could hold
// the caller or cut rows. Plain C++: the panel and the command-line tool record alike.
#pragma once

#include "protocol/StatusSample.h"
#include "record/RecordFile.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace record {

enum class OpenStatus
{
    Created,     // a new or empty file: the header was written
    Appended,    // a recording with the same header: rows follow the old ones
    OtherHeader, // a file with some other first line: refused, left unchanged
    NotRegular,  // a named pipe, a device, a terminal: refused without opening it
    CannotOpen   // the system refused (reason says why)
};

struct OpenResult
{
    OpenStatus status = OpenStatus::CannotOpen;
    std::string reason; // the system's text, for CannotOpen
    int error = 0;      // the system's error number, for CannotOpen

    [[nodiscard]] bool ok() const { return status == OpenStatus::Created || status == OpenStatus::Appended; }
};

class StatusRecorder
{
public:
    // Closes a recording in progress, then opens `path`.
    [[nodiscard]] OpenResult open(const std::filesystem::path& path);
    // Writes one row. False when the system refused (a full disk, a vanished drive): the file
    // is cut back to its last whole row, the recording is closed and lastError() says why.
    [[nodiscard]] bool write(const protocol::StatusSample& sample);
    void close();

    [[nodiscard]] bool isOpen() const { return m_file.isOpen(); }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] const std::string& lastError() const { return m_lastError; }
    [[nodiscard]] int lastErrorNumber() const { return m_lastErrorNumber; }

private:
    [[nodiscard]] OpenResult failOpen();

    RecordFile m_file;
    std::filesystem::path m_path;
    std::string m_lastError;
    int m_lastErrorNumber = 0;
};

// The system's text for an error number.
[[nodiscard]] std::string systemText(int error);

} // namespace record
