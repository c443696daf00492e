// The recording's CSV: the header, local time with milliseconds and offset, the rows.
#include "protocol/StatusCsv.h"
#include "support/Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::chrono_literals;
using protocol::SampleClock;

class LocalZone
{
public:
    explicit LocalZone(const char* tz)
    {
        m_old = testing_support::environmentVariable("TZ");
        testing_support::setEnvironment("TZ", tz);
        applyZone();
    }
    ~LocalZone()
    {
        testing_support::setEnvironment("TZ", m_old ? m_old->c_str() : nullptr);
        applyZone();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    static void applyZone()
    {
#ifdef _WIN32
        _tzset();
#else
        ::tzset();
#endif
    }

    std::optional<std::string> m_old;
};

TEST(StatusCsv, HeaderHasTheRecordingsColumns)
{
    EXPECT_EQ(protocol::kStatusCsvHeader, "time,power,pulse_width,prr,board_temp,pump_temp,db25,mo,pa,alarm1,"
                                          "alarm2,alarm3,alarm4,alarm5,alarm6");
    EXPECT_TRUE(protocol::isStatusCsvHeader(std::string(protocol::kStatusCsvHeader)));
    EXPECT_TRUE(protocol::isStatusCsvHeader(std::string(protocol::kStatusCsvHeader) + "\r"));
    EXPECT_FALSE(protocol::isStatusCsvHeader("time,power"));
    EXPECT_FALSE(protocol::isStatusCsvHeader(std::string(protocol::kStatusCsvHeader) + ",extra"));
    EXPECT_FALSE(protocol::isStatusCsvHeader(""));
}

std::size_t fieldCount(std::string_view line)
{
    return static_cast<std::size_t>(std::ranges::count(line, ',')) + 1;
}

// The header is made from the catalogue's alarm count, as the rows are: every row, whatever the
// sample holds, has as many fields as the header has columns, and the last columns are the
// alarms, one each, numbered from 1.
TEST(StatusCsv, HeaderHasAColumnForEveryFieldOfARowAndOneForEachAlarm)
{
    std::vector<protocol::StatusSample> samples(1); // nothing read
    protocol::StatusSample full;
    full.power = 100;
    full.pulseWidth = 600;
    full.prr = 4001;
    full.boardTemp = -12.5;
    full.pumpTemp = 80;
    full.db25 = 255;
    full.mo = full.pa = true;
    full.alarms.fill(true);
    samples.push_back(full);
    for (std::size_t alarm = 0; alarm < full.alarms.size(); ++alarm) {
        protocol::StatusSample one;
        one.alarms[alarm] = true;
        samples.push_back(one);
    }

    const std::size_t columns = fieldCount(protocol::kStatusCsvHeader);
    for (const protocol::StatusSample& sample : samples)
        EXPECT_EQ(fieldCount(protocol::formatStatusCsvRow(sample)), columns);

    std::string alarmColumns;
    for (int alarm = 1; alarm <= protocol::kAlarmCount; ++alarm)
        alarmColumns += ",alarm" + std::to_string(alarm);
    EXPECT_TRUE(protocol::kStatusCsvHeader.ends_with("pa" + alarmColumns)) << protocol::kStatusCsvHeader;
}

TEST(StatusCsv, TimeIsLocalIso8601WithMillisecondsAndOffset)
{
    struct Case
    {
        const char* tz; // POSIX zone rules, so that no zone database is needed
        SampleClock::time_point time;
        const char* expected;
        bool posixOnly = false; // Windows' C library reads no daylight-saving rules from TZ and
                                // converts no instant before 1970
    };
    const Case cases[] = {
        {"UTC0", SampleClock::time_point{0ms}, "1970-01-01T00:00:00.000+00:00"},
        {"UTC0", SampleClock::time_point{-1ms}, "1969-12-31T23:59:59.999+00:00", true},
        {"CST-8", SampleClock::time_point{1'765'660'245'123ms}, "2025-12-14T05:10:45.123+08:00"},
        {"NST3:30", SampleClock::time_point{1'765'660'245'007ms}, "2025-12-13T17:40:45.007-03:30"},
        // Daylight saving time in summer, standard time in winter.
        {"CET-1CEST,M3.5.0,M10.5.0/3", SampleClock::time_point{1'751'371'200'000ms},
         "2025-07-01T14:00:00.000+02:00", true},
        {"CET-1CEST,M3.5.0,M10.5.0/3", SampleClock::time_point{1'765'660'245'999ms},
         "2025-12-13T22:10:45.999+01:00", true},
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        if (c.posixOnly)
            continue;
#endif
        SCOPED_TRACE(c.tz);
        const LocalZone zone(c.tz);
        EXPECT_EQ(protocol::formatLocalTime(c.time), c.expected);
    }
}

TEST(StatusCsv, RowHasOneFieldPerColumn)
{
    const LocalZone zone("UTC0");
    protocol::StatusSample sample;
    sample.time = SampleClock::time_point{1'765'660'245'123ms};
    sample.power = 45;
    sample.pulseWidth = 200;
    sample.prr = 1000000;
    sample.boardTemp = 31.5;
    sample.pumpTemp = -0.25;
    sample.db25 = 255;
    sample.mo = true;
    sample.alarms = {true, false, false, false, false, true};
    EXPECT_EQ(protocol::formatStatusCsvRow(sample),
              "2025-12-13T21:10:45.123+00:00,45,200,1000000,31.5,-0.25,255,1,0,1,0,0,0,0,1");

    protocol::StatusSample empty; // readings the laser did not send stay empty
    empty.time = SampleClock::time_point{0ms};
    EXPECT_EQ(protocol::formatStatusCsvRow(empty), "1970-01-01T00:00:00.000+00:00,,,,,,0,0,0,0,0,0,0,0,0");
}

} // namespace
