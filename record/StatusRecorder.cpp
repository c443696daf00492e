#include "record/StatusRecorder.h"

#include "protocol/StatusCsv.h"

#include <cerrno>
#include <string_view>
#include <system_error>

namespace record {

namespace {

// A spreadsheet that re-saves a recording as "UTF-8 text" may put this mark before the header.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class Existing
{
    Empty,
    Recording,
    RecordingWithoutLineEnd, // a row was cut short by an older program; the next row starts a line
    Other,
    Unreadable
};

// What the open file holds now.
Existing inspect(RecordFile& file)
{
    const std::int64_t size = file.size();
    if (size < 0)
        return Existing::Unreadable;
    if (size == 0)
        return Existing::Empty;
    // The header, its line end, a byte-order mark and a byte more, to tell a longer line.
    const std::string head = file.read(0, kByteOrderMark.size() + protocol::kStatusCsvHeader.size() + 3);
    if (head.empty())
        return Existing::Unreadable;
    std::string_view firstLine = head;
    if (firstLine.starts_with(kByteOrderMark))
        firstLine.remove_prefix(kByteOrderMark.size());
    const std::size_t lineEnd = firstLine.find('\n');
    const bool wholeFile = static_cast<std::int64_t>(head.size()) == size;
    if (lineEnd == std::string_view::npos && !wholeFile)
        return Existing::Other; // longer than the header
    if (!protocol::isStatusCsvHeader(firstLine.substr(0, lineEnd)))
        return Existing::Other;
    if (file.read(size - 1, 1) != "\n")
        return Existing::RecordingWithoutLineEnd;
    return Existing::Recording;
}

} // namespace

std::string systemText(int error)
{
    return std::generic_category().message(error);
}

OpenResult StatusRecorder::open(const std::filesystem::path& path)
{
    close();
    switch (m_file.open(path)) {
    case RecordFile::Opened::Ok:
        break;
    case RecordFile::Opened::NotRegular:
        return {OpenStatus::NotRegular, {}, 0};
    case RecordFile::Opened::Failed:
        return failOpen();
    }
    std::string start;
    const Existing existing = inspect(m_file);
    switch (existing) {
    case Existing::Other:
        close();
        return {OpenStatus::OtherHeader, {}, 0};
    case Existing::Unreadable:
        return failOpen();
    case Existing::Empty:
        start = std::string(protocol::kStatusCsvHeader) + '\n';
        break;
    case Existing::RecordingWithoutLineEnd:
        start.assign(1, '\n'); // not `= "\n"`: GCC 12 -O2 reports a false -Wrestrict
        break;
    case Existing::Recording:
        break;
    }
    if (!start.empty() && !m_file.append(start))
        return failOpen();
    m_path = path;
    return {existing == Existing::Empty ? OpenStatus::Created : OpenStatus::Appended, {}, 0};
}

OpenResult StatusRecorder::failOpen()
{
    const int error = m_file.error() != 0 ? m_file.error() : EIO;
    close();
    return {OpenStatus::CannotOpen, systemText(error), error};
}

bool StatusRecorder::write(const protocol::StatusSample& sample)
{
    if (!m_file.isOpen())
        return false;
    // One write per row; a row the system takes only in part is cut off again, so that the
    // file always ends with a whole row and a later append starts on a line of its own.
    const std::string row = protocol::formatStatusCsvRow(sample) + '\n';
    const std::int64_t before = m_file.size();
    if (before >= 0 && m_file.append(row))
        return true;
    m_lastErrorNumber = m_file.error() != 0 ? m_file.error() : EIO;
    m_lastError = systemText(m_lastErrorNumber);
    if (before >= 0)
        (void)m_file.truncate(before); // nothing more to do if even that fails
    close();
    return false;
}

void StatusRecorder::close()
{
    m_file.close();
}

} // namespace record
