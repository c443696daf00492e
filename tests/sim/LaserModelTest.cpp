// The laser model in-process: one reply per catalogue code in its layout, stored values echoed
// and read back, refusal during emission exactly where the panel expects it.
#include "ModelFixture.h"
#include "protocol/Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sim {
namespace {

using test::blockOf;
using test::Fixture;
using test::frameOf;

// Every code of the catalogue, as the panel sends it, with the reply a laser fresh from
// power-on gives. Values that are the model's choice come from its start state.
struct CatalogueCase
{
    int code;
    std::string payload;
    std::string expectedPayload;
};

std::vector<CatalogueCase> catalogueCases()
{
    const LaserState s;
    const auto n = [](int v) { return std::to_string(v); };
    std::string counts;
    for (int c : s.alarmCounts) {
        char two[4];
        std::snprintf(two, sizeof two, "%02d", c);
        counts += two;
    }
    return {
        {10, "", s.serialNumber},
        {11, "", s.firmware},
        {12, "", n(s.db25Inputs)},
        {13, "", n(s.externalPowerPct)}, // control mode 0: the external interface sets power
        {14, "", "0"},
        {15, "", "0"},
        {16, "", n(s.defPulseNs)},
        {17, "", n(s.defPrrKhz)},
        {18, "", "000000"},
        {19, "", counts},
        {20, "", n(static_cast<int>(s.pumpTempC))},
        {21, "", n(s.defSimmer)},
        {22, "", n(s.simmerMax)},
        {23, "", n(s.defPrrKhz)},
        {24, "", n(s.defPulseNs)},
        {25, "", "0"},
        {26, "", "0"},
        {27, "42", "42"},
        {28, "4000", "4000"},
        {29, "8", "8"},
        {30, "1", "1"},
        {31, "05", "5"},
        {32, "1", "1"},
        {33, "60", "60"},
        {34, "12", "12"},
        {35, "99", "99"},
        {36, "", "OK"},
        {37, "", n(static_cast<int>(s.boardTempC))},
        {39, "101", "101"},
        {40, "7", "7"},
        {41, "", n(s.slope)},
        {42, "", n(s.intercept)},
        {44, "", "0"},
        {45, "1", "1"},
        {46, "", n(s.fanL)},
        {47, "", n(s.fanH)},
        {48, "40", "40"},
        {49, "60", "60"},
        {50, "", "0"},
        {51, "", "0"},
        {52, "1", "1"},
        {53, "0", "0"},
        {55, "SN-0042", "SN-0042"},
        {66, "QX66," + std::string(81, '0'), "000"},
        {88, "", blockOf(s.sysParams)},
    };
}

TEST(LaserModel, AnswersEveryCatalogueCodeWithOneFrameOfTheSameCode)
{
    for (const auto& c : catalogueCases()) {
        Fixture f;
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(LaserModel::knows(c.code));
        EXPECT_EQ(f.ask(c.code, c.payload), frameOf(c.code, c.expectedPayload));
    }
}

// The model knows the codes of the program's catalogue: each one is answered with one frame of its
// code, so a code added there without an answer here fails; and a text setting with a range takes
// the lower end of it and echoes it, as the panel's comparison needs. The cases above say what
// each answer holds.
TEST(LaserModel, AnswersEveryCodeOfTheProgramsCatalogue)
{
    for (const protocol::CodeRow& row : protocol::kCatalogue) {
        const int code = protocol::codeNumber(row.code);
        SCOPED_TRACE(code);
        Fixture f;
        const std::string reply = f.ask(code);
        EXPECT_EQ(reply.substr(0, 4), frameOf(code, "").substr(0, 4));
        if (row.frame == protocol::FrameKind::Text && row.range) {
            // The upper end may be clamped (the laser's own limit is below the panel's for some).
            const std::string lowest = std::to_string(row.range->min);
            Fixture fresh;
            EXPECT_EQ(fresh.ask(code, lowest), frameOf(code, lowest));
        }
    }
}

TEST(LaserModel, AnswersNothingToCodesOutsideTheCatalogue)
{
    for (int code : {0, 1, 9, 38, 43, 54, 56, 65, 67, 87, 89, 99}) {
        Fixture f;
        SCOPED_TRACE(code);
        EXPECT_FALSE(LaserModel::knows(code));
        EXPECT_EQ(f.ask(code), "<none>");
    }
}

// Reply layouts: each payload must fit the cut the panel reads it with, also with every
// setting at its largest value and the laser emitting.
TEST(LaserModel, RepliesFitTheirCutsAtExtremeSettings)
{
    Fixture f;
    for (const auto& [code, payload] :
         std::vector<std::pair<int, std::string>>{{27, "999"},
                                                  {28, "99999"},
                                                  {29, "9999"},
                                                  {33, "99999"},
                                                  {34, "9999"},
                                                  {35, "9999"},
                                                  {39, "9999"},
                                                  {40, "9999"},
                                                  {48, "9999"},
                                                  {49, "9999"},
                                                  {55, "A-SERIAL-NUMBER-LONGER-THAN-TWELVE"},
                                                  {31, "15"}})
        f.ask(code, payload);
    f.model.state().alarmCounts = {150, 99, 99, 99, 99, 99};
    EXPECT_EQ(f.ask(30, "1"), "$30;1*");
    ASSERT_TRUE(f.model.emitting());
    // Every code the panel reads a payload cut of (the whole body of 11 and 88 has no cut).
    int cut = 0;
    for (const protocol::CodeRow& row : protocol::kCatalogue) {
        const std::size_t width = protocol::cutWidth(row.cut);
        if (width == 0)
            continue;
        ++cut;
        const int code = protocol::codeNumber(row.code);
        SCOPED_TRACE(code);
        const std::string reply = f.ask(code, code == 66 ? "QX66," + std::string(81, '9') : "1");
        ASSERT_GE(reply.size(), 5U);
        EXPECT_EQ(reply.substr(0, 4), frameOf(code, "").substr(0, 4));
        EXPECT_LE(reply.size() - 5, width) << reply;
    }
    EXPECT_GE(cut, 40);
    EXPECT_EQ(f.ask(88).size(), 84U + 2U); // "$" + 84-character body + "*"
}

// A setting and the code that reads it back: the value taken is echoed and then read.
TEST(LaserModel, StoresWhatItTakesAndReadsItBack)
{
    struct Case
    {
        std::vector<std::pair<int, std::string>> before; // e.g. the control mode
        int setCode;
        std::string sent;
        std::string echo;
        int readCode;
    };
    const std::vector<Case> cases = {
        {{}, 33, "75", "75", 23},
        {{}, 34, "18", "18", 24},
        {{}, 35, "140", "140", 21},
        {{}, 39, "250", "250", 41},
        {{}, 40, "12", "12", 42},
        {{}, 48, "20", "20", 46},
        {{}, 49, "95", "95", 47},
        {{}, 31, "11", "11", 26},
        {{}, 32, "1", "1", 25},
        {{}, 52, "1", "1", 50},
        {{}, 53, "1", "1", 51},
        {{}, 55, "NEW-SN", "NEW-SN", 10},
        {{{31, "08"}}, 27, "65", "65", 13},   // power follows the panel while it controls power
        {{{31, "04"}}, 29, "250", "250", 16}, // pulse width likewise
        {{{31, "02"}}, 28, "1200", "1200", 17},
        {{}, 27, "150", "100", 0}, // the laser clamps to what it can do
        {{}, 29, "-3", "0", 0},
        {{}, 33, "", "0", 23},   // an emptied box reads as 0
        {{}, 31, "5x", "5", 26}, // decimal prefix, as the firmware reads it
        {{}, 55, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL", 10},
        {{}, 45, "1", "1", 0},
        {{}, 45, "7", "0", 0}, // a flag is set only by "1"
    };
    for (const auto& c : cases) {
        Fixture f;
        SCOPED_TRACE(std::to_string(c.setCode) + ";" + c.sent);
        for (const auto& [code, payload] : c.before)
            f.ask(code, payload);
        EXPECT_EQ(f.ask(c.setCode, c.sent), frameOf(c.setCode, c.echo));
        if (c.readCode) {
            EXPECT_EQ(f.ask(c.readCode), frameOf(c.readCode, c.echo));
        }
    }
}

TEST(LaserModel, StatusFollowsTheExternalInterfaceWhenThePanelDoesNotControl)
{
    Fixture f;
    f.ask(27, "65");
    f.ask(29, "250");
    f.ask(28, "1200");
    f.model.state().externalPowerPct = 30;
    EXPECT_EQ(f.ask(13), frameOf(13, "30"));
    EXPECT_EQ(f.ask(16), frameOf(16, std::to_string(LaserState{}.defPulseNs)));
    EXPECT_EQ(f.ask(17), frameOf(17, std::to_string(LaserState{}.defPrrKhz)));
    f.ask(32, "1");
    EXPECT_EQ(f.ask(17), frameOf(17, std::to_string(LaserState{}.externalPrrKhz)));
    f.ask(31, "14");
    EXPECT_EQ(f.ask(13), frameOf(13, "65"));
    EXPECT_EQ(f.ask(16), frameOf(16, "250"));
    EXPECT_EQ(f.ask(17), frameOf(17, "1200"));
}

// While emitting, the laser refuses exactly the settings the panel checks for "E": PRR,
// pulse width, control mode, PRR source, the three defaults and the two pins.
TEST(LaserModel, RefusesDuringEmissionExactlyTheSettingsWithARefusalCheck)
{
    const std::vector<int> refused = {28, 29, 31, 32, 33, 34, 35, 52, 53};
    for (const auto& c : catalogueCases()) {
        SCOPED_TRACE(c.code);
        Fixture f;
        f.ask(31, "01");
        ASSERT_EQ(f.ask(30, "1"), "$30;1*");
        ASSERT_TRUE(f.model.emitting());
        const LaserState before = f.model.state();
        const std::string reply = f.ask(c.code, c.payload);
        const bool isRefused = std::find(refused.begin(), refused.end(), c.code) != refused.end();
        EXPECT_EQ(LaserModel::refusedWhileEmitting(c.code), isRefused);
        if (isRefused) {
            EXPECT_EQ(reply, frameOf(c.code, "E"));
            // Nothing was taken.
            EXPECT_EQ(f.model.state().prrKhz, before.prrKhz);
            EXPECT_EQ(f.model.state().pulseNs, before.pulseNs);
            EXPECT_EQ(f.model.state().controlMode, before.controlMode);
            EXPECT_EQ(f.model.state().externalPrr, before.externalPrr);
            EXPECT_EQ(f.model.state().defPrrKhz, before.defPrrKhz);
            EXPECT_EQ(f.model.state().defPulseNs, before.defPulseNs);
            EXPECT_EQ(f.model.state().defSimmer, before.defSimmer);
            EXPECT_EQ(f.model.state().pin9, before.pin9);
            EXPECT_EQ(f.model.state().pin23, before.pin23);
        } else {
            EXPECT_NE(reply.substr(0, 5), frameOf(c.code, "E").substr(0, 5)) << reply;
        }
        // After emission stops, the same setting is taken.
        f.ask(30, "0");
        EXPECT_FALSE(f.model.emitting());
        if (isRefused) {
            EXPECT_EQ(f.ask(c.code, c.payload), frameOf(c.code, c.expectedPayload));
        }
    }
}

TEST(LaserModel, EmitsWhenTheControllingSideSwitchesItOn)
{
    struct Case
    {
        int mode;
        bool guiOn;
        bool externalOn;
        bool emitting;
    };
    for (const auto& c : std::vector<Case>{{1, true, false, true},
                                           {1, false, true, false},
                                           {0, true, false, false},
                                           {0, false, true, true},
                                           {15, true, false, true},
                                           {14, true, true, true}}) {
        Fixture f;
        SCOPED_TRACE(c.mode);
        f.ask(31, std::to_string(c.mode));
        f.ask(30, c.guiOn ? "1" : "0");
        f.model.state().externalEmission = c.externalOn;
        EXPECT_EQ(f.model.emitting(), c.emitting);
        EXPECT_EQ(f.ask(29, "9"), frameOf(29, c.emitting ? "E" : "9"));
    }
}

} // namespace
} // namespace sim
