#include "record/StatusRecorder.h"

#include "protocol/StatusCsv.h"

#include <cerrno>
#include <system_error>

namespace record {

namespace {

std::FILE* openFile(const std::filesystem::path& path, bool append)
{
#ifdef _WIN32
    return ::_wfopen(path.c_str(), append ? L"ab" : L"rb");
#else
    return std::fopen(path.c_str(), append ? "ab" : "rb");
#endif
}

std::string systemText(int error)
{
    return std::generic_category().message(error);
}

enum class Existing
{
    Missing, // no file, or an empty one
    Recording,
    RecordingWithoutLineEnd, // a row was cut short (a full disk); the next row starts a line
    Other,
    Unreadable
};

// What the file at `path` holds now.
Existing inspect(const std::filesystem::path& path, int& error)
{
    std::FILE* file = openFile(path, false);
    if (!file) {
        error = errno;
        return error == ENOENT ? Existing::Missing : Existing::Unreadable;
    }
    std::string firstLine;
    int c = 0;
    while ((c = std::fgetc(file)) != EOF && c != '\n' &&
           firstLine.size() <= protocol::kStatusCsvHeader.size())
        firstLine.push_back(static_cast<char>(c));
    if (std::ferror(file)) { // a directory opens on some systems and fails to read
        error = errno != 0 ? errno : EIO;
        std::fclose(file);
        return Existing::Unreadable;
    }
    Existing result = Existing::Recording;
    if (firstLine.empty() && c == EOF) {
        result = Existing::Missing;
    } else if (!protocol::isStatusCsvHeader(firstLine) || (c != '\n' && c != EOF)) {
        result = Existing::Other;
    } else if (std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n') {
        result = Existing::RecordingWithoutLineEnd;
    }
    std::fclose(file);
    return result;
}

} // namespace

StatusRecorder::~StatusRecorder()
{
    close();
}

OpenResult StatusRecorder::open(const std::filesystem::path& path)
{
    close();
    int error = 0;
    const Existing existing = inspect(path, error);
    if (existing == Existing::Other)
        return {OpenStatus::OtherHeader, {}};
    if (existing == Existing::Unreadable)
        return {OpenStatus::CannotOpen, systemText(error)};

    m_file = openFile(path, true);
    if (!m_file)
        return {OpenStatus::CannotOpen, systemText(errno)};
    m_path = path;
    std::string start;
    if (existing == Existing::Missing)
        start = std::string(protocol::kStatusCsvHeader) + '\n';
    else if (existing == Existing::RecordingWithoutLineEnd)
        start = "\n";
    if (!start.empty() &&
        (std::fwrite(start.data(), 1, start.size(), m_file) != start.size() || std::fflush(m_file) != 0)) {
        const std::string reason = systemText(errno);
        close();
        return {OpenStatus::CannotOpen, reason};
    }
    return {existing == Existing::Missing ? OpenStatus::Created : OpenStatus::Appended, {}};
}

bool StatusRecorder::write(const protocol::StatusSample& sample)
{
    if (!m_file)
        return false;
    // One write per row: a row reaches the file whole or, on a full disk, is reported.
    const std::string row = protocol::formatStatusCsvRow(sample) + '\n';
    errno = 0;
    if (std::fwrite(row.data(), 1, row.size(), m_file) == row.size() && std::fflush(m_file) == 0)
        return true;
    m_lastError = systemText(errno != 0 ? errno : EIO);
    close();
    return false;
}

void StatusRecorder::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

} // namespace record
