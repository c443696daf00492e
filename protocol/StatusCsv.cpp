#include "protocol/StatusCsv.h"

#include "protocol/Conversions.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace protocol {

namespace {

// Broken-down local and UTC time of one instant; false when the platform cannot convert it.
bool breakDown(std::time_t t, std::tm& local, std::tm& utc)
{
#ifdef _WIN32
    return localtime_s(&local, &t) == 0 && gmtime_s(&utc, &t) == 0;
#else
    return localtime_r(&t, &local) != nullptr && gmtime_r(&t, &utc) != nullptr;
#endif
}

// Seconds since the epoch of the calendar fields, read as if they were UTC: the difference of
// the local and the UTC fields of one instant is the local offset, daylight saving included.
long long fieldSeconds(const std::tm& tm)
{
    using namespace std::chrono;
    const sys_days date = year{tm.tm_year + 1900} / month{static_cast<unsigned>(tm.tm_mon + 1)} /
                          std::chrono::day{static_cast<unsigned>(tm.tm_mday)};
    return date.time_since_epoch().count() * 86400LL + tm.tm_hour * 3600LL + tm.tm_min * 60LL + tm.tm_sec;
}

void appendReading(std::string& row, const std::optional<double>& value)
{
    row.push_back(',');
    if (value)
        row.append(decimalText(*value));
}

void appendFlag(std::string& row, bool flag)
{
    row.push_back(',');
    row.push_back(flag ? '1' : '0');
}

} // namespace

std::string formatLocalTime(SampleClock::time_point time)
{
    using namespace std::chrono;
    const auto sinceEpoch = time.time_since_epoch();
    auto wholeSeconds = duration_cast<seconds>(sinceEpoch);
    if (wholeSeconds > sinceEpoch)
        wholeSeconds -= seconds{1}; // before 1970 the cast rounds towards zero
    const auto ms = duration_cast<milliseconds>(sinceEpoch - wholeSeconds).count();

    std::tm local{};
    std::tm utc{};
    if (!breakDown(static_cast<std::time_t>(wholeSeconds.count()), local, utc))
        return {};
    const long long offsetMinutes = (fieldSeconds(local) - fieldSeconds(utc)) / 60;
    const long long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;

    std::array<char, 48> text{};
    const int length = std::snprintf(
        text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02lld:%02lld", local.tm_year + 1900,
        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms),
        offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return length > 0 ? std::string(text.data(), static_cast<std::size_t>(length)) : std::string();
}

std::string formatStatusCsvRow(const StatusSample& sample)
{
    std::string row = formatLocalTime(sample.time);
    appendReading(row, sample.power);
    appendReading(row, sample.pulseWidth);
    appendReading(row, sample.prr);
    appendReading(row, sample.boardTemp);
    appendReading(row, sample.pumpTemp);
    row.push_back(',');
    row.append(std::to_string(sample.db25));
    appendFlag(row, sample.mo);
    appendFlag(row, sample.pa);
    for (bool alarm : sample.alarms)
        appendFlag(row, alarm);
    return row;
}

bool isStatusCsvHeader(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line == kStatusCsvHeader;
}

} // namespace protocol
