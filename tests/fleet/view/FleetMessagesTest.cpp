// What the fleet window accepts from the network: status, alarm and state messages (their topics
// are taken apart by fleet/mqtt's parseTopic); anything malformed is refused, never half read.
#include "fleet/view/FleetMessages.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

TEST(FleetMessages, StatusKeepsEveryReadingAndTheTimeWithItsOffset)
{
    const auto sample = fleet::parseStatusMessage(
        R"({"time":"2026-12-13T21:04:05.123+01:00","power":37,"pulse_width":200,"prr":20.5,)"
        R"("board_temp":31.25,"pump_temp":null,"db25":5,"mo":true,"pa":false,)"
        R"("alarms":[false,true,false,false,false,true]})");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->power, 37.0);
    EXPECT_EQ(sample->pulseWidth, 200.0);
    EXPECT_EQ(sample->prr, 20.5);
    EXPECT_EQ(sample->boardTemp, 31.25);
    EXPECT_FALSE(sample->pumpTemp); // null: the laser sent no number
    EXPECT_EQ(sample->db25, 5);
    EXPECT_TRUE(sample->mo);
    EXPECT_FALSE(sample->pa);
    EXPECT_EQ(sample->alarms, (std::array<bool, 6>{false, true, false, false, false, true}));
    // 20:04:05.123 UTC
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(sample->time.time_since_epoch()).count(),
              1797192245123);
}

TEST(FleetMessages, MalformedStatusIsRefused)
{
    const char* const kGood = R"("power":1,"pulse_width":2,"prr":3,"board_temp":4,"pump_temp":5,"db25":0,)"
                              R"("mo":false,"pa":false)";
    const std::string cases[] = {
        "",
        "not json",
        "[1,2]",
        std::string("{") + kGood + R"(,"alarms":[false,false,false,false,false,false]})", // no time
        std::string(R"({"time":"yesterday",)") + kGood +
            R"(,"alarms":[false,false,false,false,false,false]})",
        std::string(R"({"time":"2026-12-13T21:04:05.123+01:00",)") + kGood + R"(,"alarms":[false,false]})",
        std::string(R"({"time":"2026-12-13T21:04:05.123+01:00",)") + kGood + R"(,"alarms":[0,0,0,0,0,0]})",
        std::string(R"({"time":"2026-12-13T21:04:05.123+01:00","power":"37",)") +
            R"("alarms":[false,false,false,false,false,false]})",
    };
    for (const std::string& json : cases) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(fleet::parseStatusMessage(json));
    }
}

// A status with `time` and one reading replaced.
std::string statusWith(const char* time, const char* key = "power", const char* value = "37")
{
    std::string json = std::string(R"({"time":")") + time + "\"";
    for (const char* reading : {"power", "pulse_width", "prr", "board_temp", "pump_temp"})
        json += std::string(",\"") + reading + "\":" + (std::string(reading) == key ? value : "20");
    return json + R"(,"db25":0,"mo":false,"pa":false,"alarms":[false,false,false,false,false,false]})";
}

// Times far outside what a sample can carry overflowed the conversion to the sample clock's
// nanoseconds (run under the sanitizer build: no overflow report); they are refused.
TEST(FleetMessages, TimesOutsideWhatASampleCanCarryAreRefused)
{
    struct Case
    {
        const char* time;
        bool accepted;
    };
    const Case cases[] = {
        {"0001-01-01T00:00:00.000Z", false},      {"9999-12-31T23:59:59.999Z", false},
        {"9999-12-31T23:59:59.999-14:00", false}, {"1969-12-31T23:59:59.999Z", false},
        {"2200-01-01T00:00:00.000Z", false},      {"1970-01-01T00:00:00.000Z", true},
        {"2199-12-31T23:59:59.999Z", true},       {"2026-12-13T21:04:05.123+01:00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const auto sample = fleet::parseStatusMessage(statusWith(c.time));
        EXPECT_EQ(sample.has_value(), c.accepted);
        if (sample) {
            const QDateTime time = QDateTime::fromString(QString::fromLatin1(c.time), Qt::ISODateWithMs);
            EXPECT_EQ(sample->time,
                      protocol::SampleClock::time_point(std::chrono::milliseconds(time.toMSecsSinceEpoch())));
        }
    }
}

// A reading is what the laser can report, by its catalogue row: power 0-100 % like its setting,
// pulse width and PRR not below 0 and as wide as their reply cuts, temperatures what three
// characters hold (-99 to 999).
TEST(FleetMessages, ReadingsTheLaserCannotReportAreRefused)
{
    struct Case
    {
        const char* key;
        const char* value;
        bool accepted;
    };
    const Case cases[] = {
        {"power", "1e300", false},      {"power", "-5", false},          {"power", "100.5", false},
        {"power", "0", true},           {"power", "100", true},          {"pulse_width", "-1", false},
        {"pulse_width", "1000", false}, {"pulse_width", "999", true},    {"prr", "10000", false},
        {"prr", "9999", true},          {"board_temp", "-273.5", false}, {"board_temp", "-99", true},
        {"pump_temp", "99999", false},  {"pump_temp", "999", true},      {"pump_temp", "1e999", false},
        {"pump_temp", "null", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        EXPECT_EQ(
            fleet::parseStatusMessage(statusWith("2026-12-13T21:04:05.123Z", c.key, c.value)).has_value(),
            c.accepted);
    }
}

TEST(FleetMessages, AlarmAndStateMessages)
{
    const auto raised = fleet::parseAlarmMessage(R"({"time":"x","alarm":2,"name":"circuit","raised":true})");
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->alarm, 1); // counted from 0 like the lamps
    EXPECT_TRUE(raised->raised);
    const auto cleared = fleet::parseAlarmMessage(R"({"alarm":6,"raised":false})");
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->alarm, 5);
    EXPECT_FALSE(cleared->raised);
    for (const char* bad : {R"({"alarm":0,"raised":true})", R"({"alarm":7,"raised":true})",
                            R"({"alarm":"2","raised":true})", R"({"alarm":2,"raised":1})", "{}", "x"})
        EXPECT_FALSE(fleet::parseAlarmMessage(bad)) << bad;

    EXPECT_EQ(fleet::parseStateMessage("online"), true);
    EXPECT_EQ(fleet::parseStateMessage("offline"), false);
    for (const char* bad : {"", "ONLINE", "online\n", "1"})
        EXPECT_FALSE(fleet::parseStateMessage(bad)) << bad;
}

} // namespace
