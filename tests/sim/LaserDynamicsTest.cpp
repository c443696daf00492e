// The laser model over time and in its service functions: the system-parameter write and
// read-back, the write token, temperature drift on a manual clock, alarms and their counters.
#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sim {
namespace {

using test::blockOf;
using test::Fixture;
using test::frameOf;

TEST(LaserModel, SystemParameterWriteIsStoredAndReadBack)
{
    Fixture f;
    std::array<int, kSysParamCount> fields{};
    for (int k = 0; k < kSysParamCount; ++k)
        fields[k] = (k * 37 + 5) % 1000;
    fields[0] = 7;
    fields[1] = 0;
    fields[2] = 100;
    fields[kSysParamCount - 1] = 7;
    const std::string block = blockOf(fields);
    ASSERT_TRUE(block.starts_with("007000100"));
    EXPECT_EQ(f.ask(66, "QX66," + block), "$66;007*");
    EXPECT_EQ(f.ask(88), "$88;" + block + "*");
    // Emission does not stop a parameter write.
    f.ask(31, "01");
    f.ask(30, "1");
    fields[kSysParamCount - 1] = 8;
    EXPECT_EQ(f.ask(66, "QX66," + blockOf(fields)), "$66;008*");
    EXPECT_EQ(f.ask(88), "$88;" + blockOf(fields) + "*");
}

TEST(LaserModel, RefusesAParameterWriteItCannotTakeWhole)
{
    const std::string good(81, '1');
    const std::vector<std::string> payloads = {
        "QX67," + good,                       // wrong token
        "qx66," + good,                       // case matters
        "QX6," + good,                        // token too short
        good,                                 // no token at all
        "QX66," + good.substr(0, 80),         // a field short
        "QX66," + good + "1",                 // a digit too many (a member above 999)
        "QX66," + good.substr(0, 78) + "1a2", // not a number
        "QX66;" + good,
        "",
    };
    for (const auto& p : payloads) {
        Fixture f;
        SCOPED_TRACE(p);
        const std::string before = f.ask(88);
        EXPECT_EQ(f.ask(66, p), "$66;E*");
        EXPECT_EQ(f.ask(88), before);
    }
}

TEST(LaserModel, WriteTokenIsTheOneItWasGiven)
{
    ManualClock clock;
    LaserModel model(clock, "ab12");
    EXPECT_EQ(*model.reply({66, "QX66," + std::string(81, '3')}), "$66;E*");
    EXPECT_EQ(*model.reply({66, "ab12," + std::string(81, '3')}), "$66;333*");
}

TEST(LaserModel, TemperaturesDriftSlowlyAndRiseWithEmission)
{
    Fixture f;
    f.model.update();
    const double pump0 = f.model.state().pumpTempC;
    const double board0 = f.model.state().boardTempC;
    f.clock.advance(1000);
    f.model.update();
    EXPECT_LT(std::abs(f.model.state().pumpTempC - pump0), 0.05);
    EXPECT_LT(std::abs(f.model.state().boardTempC - board0), 0.05);

    // Room temperature alone moves it a little, never by degrees.
    double lo = pump0;
    double hi = pump0;
    for (int i = 0; i < 60; ++i) {
        f.clock.advance(10'000);
        f.model.update();
        lo = std::min(lo, f.model.state().pumpTempC);
        hi = std::max(hi, f.model.state().pumpTempC);
    }
    EXPECT_GT(hi - lo, 0.1);
    EXPECT_LT(hi - lo, 2.5);

    // Ten minutes at full power heat the optical path by several degrees, reported in 20.
    f.ask(31, "09");
    f.ask(27, "100");
    f.ask(30, "1");
    const int before = std::stoi(f.ask(20).substr(4));
    for (int i = 0; i < 60; ++i) {
        f.clock.advance(10'000);
        f.model.update();
    }
    const int hot = std::stoi(f.ask(20).substr(4));
    EXPECT_GE(hot - before, 5);
    EXPECT_GT(std::stoi(f.ask(37).substr(4)), static_cast<int>(board0) + 2);
    // Switched off, it cools back towards room temperature.
    f.ask(30, "0");
    f.clock.advance(30 * 60'000);
    EXPECT_LE(std::abs(std::stoi(f.ask(20).substr(4)) - 25), 2);
}

TEST(LaserModel, AlarmsRaiseTheirCountersAndCode44ClearsThem)
{
    Fixture f;
    f.model.state().alarmCounts.fill(0);
    f.model.state().alarms[3] = true; // seed TEC
    EXPECT_EQ(f.ask(18), "$18;000100*");
    EXPECT_EQ(f.ask(19), "$19;000000010000*");
    f.ask(18); // still raised: no new count
    EXPECT_EQ(f.ask(19), "$19;000000010000*");

    // The optical-path limit (field 6) below the temperature raises the first alarm.
    f.model.state().sysParams[5] = 20;
    EXPECT_EQ(f.ask(18), "$18;100100*");
    EXPECT_EQ(f.ask(19), "$19;010000010000*");

    EXPECT_EQ(f.ask(44), "$44;0*");
    EXPECT_EQ(f.ask(19), "$19;000000000000*");

    // Counters hold two digits.
    f.model.state().alarms[3] = false;
    for (int i = 0; i < 250; ++i) {
        f.ask(18);
        f.model.state().alarms[3] = !f.model.state().alarms[3];
    }
    EXPECT_EQ(f.ask(19).substr(4 + 6, 2), "99");
}

TEST(LaserModel, ReadsNumbersAsTheFirmwareDoes)
{
    struct Case
    {
        const char* text;
        long long value;
    };
    for (const auto& c : std::vector<Case>{{"150", 150},
                                           {"1a2", 1},
                                           {"abc", 0},
                                           {" 12", 12},
                                           {"-5", -5},
                                           {"+7", 7},
                                           {"", 0},
                                           {"007", 7},
                                           {"99999999999999999999999", 1'000'000'000'000LL}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readNumber(c.text), c.value);
    }
}

} // namespace
} // namespace sim
