// What the fleet window accepts from the network: status, alarm and state messages (their topics
// are taken apart by fleet/mqtt's parseTopic); anything malformed is refused, never half read.
#include "fleet/view/FleetMessages.h"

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
