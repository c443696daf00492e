// The typed status sample and read-out, assembled from replies as the receiver cuts them.
#include "protocol/StatusAssembler.h"
#include "protocol/StatusCsv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using protocol::StatusAssembler;
using Completed = StatusAssembler::Completed;
using namespace std::chrono_literals;

// Bytes on the line go through the receiver, and each completed body to the assembler.
struct Line
{
    // The receiver state and the assembler live across reply calls, as on a real line. completed
    // keeps every result other than Nothing, in order.
    protocol::ReceiverState rx;
    StatusAssembler assembler;
    std::vector<Completed> completed;

    // The body is framed with "$" and "*" as a std::string, so no NUL terminator is fed. Every
    // dispatched body is cut, cleared and handed to the assembler with the same time stamp.
    void reply(const std::string& body, protocol::SampleClock::time_point now = {})
    {
        for (char c : "$" + body + "*") {
            if (!protocol::acceptByte(rx, static_cast<unsigned char>(c)).dispatch)
                continue;
            const protocol::ReplyCuts cuts = protocol::takeCuts(rx);
            protocol::clearBody(rx);
            const Completed result = assembler.accept(cuts, now);
            if (result != Completed::Nothing)
                completed.push_back(result);
        }
    }
};

// The row of a sample without its time column.
std::string values(const protocol::StatusSample& sample)
{
    // Everything before the first comma is dropped and the comma kept, so rows compare without
    // their time.
    const std::string row = protocol::formatStatusCsvRow(sample);
    return row.substr(row.find(','));
}

struct ChainCase
{
    const char* what;
    std::vector<std::string> bodies; // 12, 13, 14, 15, 16, 17, 18, 20, 37
    // The columns do not follow the reply order: power comes from 13, pulse width from 16, PRR
    // from 17, board from 37, pump from 20, db25 from 12, mo from 14, pa from 15, and the alarms
    // from 18.
    const char* expected;            // ,power,pulse_width,prr,board,pump,db25,mo,pa,alarm1..6
};

TEST(StatusAssembler, OneChainGivesOneSample)
{
    // Worked numbers: pins 300 show 128 plus 300−256=44, making 172, and 999 shows 999−768=231. A
    // PRR of 40001 keeps its four-character cut, 4000. The mo and pa columns are 1 only when their
    // payload starts with "1": "10" gives 1, "2" and "01" give 0. An alarm flag is 1 only for "1",
    // so "0E1201" gives 0,0,1,0,0,1. A garbled power reading is empty, while letters for pins give
    // 0.
    const ChainCase cases[] = {
        {"a laser at work",
         {"12;005", "13;45", "14;1", "15;0", "16;200", "17;50", "18;000000", "20;27", "37;31"},
         ",45,200,50,31,27,5,1,0,0,0,0,0,0,0"},
        {"pins above 255 light D7 and show the low bits, as the lamps do; garbled readings stay empty",
         {"12;300", "13;abc", "14;2", "15;1x", "16;", "17;40001", "18;100001", "20;-3", "37;9.5"},
         ",,,4000,9.5,-3,172,0,1,1,0,0,0,0,1"},
        {"negative pins light nothing; blanks and signs are read as the number conversion does",
         {"12;-5", "13;100", "14;10", "15;01", "16; 8", "17;1.5k", "18;1", "20;025", "37;+40"},
         ",100,8,1.5,40,25,0,1,0,1,0,0,0,0,0"},
        {"every pin, a flag list with other characters",
         {"12;255", "13;0", "14;0", "15;0", "16;2", "17;1000", "18;0E1201", "20;99", "37;99"},
         ",0,2,1000,99,99,255,0,0,0,0,1,0,0,1"},
        {"D7 alone; pins from 256 on; an unreadable pin value",
         {"12;128", "13;7", "14;1", "15;1", "16;350", "17;20", "18;111111", "20;30", "37;35"},
         ",7,350,20,35,30,128,1,1,1,1,1,1,1,1"},
        {"999 and a short alarm payload",
         {"12;999", "13;5", "14;0", "15;0", "16;4", "17;30", "18;", "20;1", "37;2"},
         ",5,4,30,2,1,231,0,0,0,0,0,0,0,0"},
        {"letters for pins",
         {"12;abc", "13;5", "14;0", "15;0", "16;4", "17;30", "18;01", "20;1", "37;2"},
         ",5,4,30,2,1,0,0,0,0,1,0,0,0,0"},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        Line line;
        // The sample takes the time passed with the replies unchanged.
        const auto at = protocol::SampleClock::time_point{1'700'000'000'123ms};
        for (const std::string& body : c.bodies)
            line.reply(body, at);
        // A whole chain completes exactly one sample, and every earlier reply returns Nothing.
        ASSERT_EQ(line.completed, std::vector<Completed>{Completed::Sample});
        EXPECT_EQ(values(line.assembler.sample()), c.expected);
        EXPECT_EQ(line.assembler.sample().time, at);
    }
}

TEST(StatusAssembler, AChainThatLostAReplyCompletesNothingAndTheNextOneDoes)
{
    Line line;
    // With the reply to 16 lost, neither the later 15 nor a lone 37 completes a sample.
    for (const char* body : {"12;1", "13;10", "14;0", "15;0"}) // the reply to "$16;*" was lost
        line.reply(body);
    line.reply("37;30"); // a stray last reply does not make a sample of a broken chain
    EXPECT_TRUE(line.completed.empty());

    const auto at = protocol::SampleClock::time_point{5s};
    // A full chain that starts again at 12 completes one sample after the broken one.
    for (const char* body : {"12;2", "13;20", "14;1", "15;0", "16;8", "17;40", "18;000000", "20;25", "37;29"})
        line.reply(body, at);
    ASSERT_EQ(line.completed.size(), 1u);
    EXPECT_EQ(values(line.assembler.sample()), ",20,8,40,29,25,2,1,0,0,0,0,0,0,0");

    // Confirmations and other codes between the replies change nothing.
    for (const char* body : {"12;3", "29;8", "13;21", "99;1", "14;1", "15;0", "16;8", "17;40", "27;21"})
        line.reply(body);
    for (const char* body : {"18;000000", "20;25", "37;29"})
        line.reply(body);
    ASSERT_EQ(line.completed.size(), 2u);
    EXPECT_EQ(values(line.assembler.sample()), ",21,8,40,29,25,3,1,0,0,0,0,0,0,0");
}

TEST(StatusAssembler, TheReadOutGivesTheLaserInfo)
{
    Line line;
    // The block holds 101 to 127, three digits each, which makes 27 parameters and 81 digits, the
    // 84-character body of code 88.
    std::string block = "88;";
    for (int k = 1; k <= protocol::kSysParamCount; ++k)
        block += std::to_string(100 + k);
    for (const std::string& body :
         {block, std::string("10;TL2026A00417"), std::string("11;TRELMO-SIM V1.0"),
          std::string("19;010203040506"), std::string("21;120"), std::string("22;200"), std::string("23;30"),
          std::string("24;100"), std::string("25;1"), std::string("36;"), std::string("41;100"),
          std::string("42;5")})
        line.reply(body);
    // Nothing completes before reply 26, and Info completes on it.
    EXPECT_TRUE(line.completed.empty());
    line.reply("26;05");
    ASSERT_EQ(line.completed, std::vector<Completed>{Completed::Info});

    const protocol::LaserInfo& info = line.assembler.info();
    EXPECT_EQ(info.serialNumber, "TL2026A00417");
    EXPECT_EQ(info.firmware, "TRELMO-SIM V1.0");
    // "19;010203040506" is cut two digits per alarm, which gives the counts 1 to 6. "25;1" sets
    // external PRR, and "26;05" gives control mode 5.
    EXPECT_EQ(info.alarmCounts, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(info.defSimmer, 120);
    EXPECT_EQ(info.simmerMax, 200);
    EXPECT_EQ(info.defPrr, 30);
    EXPECT_EQ(info.defPulse, 100);
    EXPECT_TRUE(info.externalPrr);
    EXPECT_EQ(info.slope, 100);
    EXPECT_EQ(info.intercept, 5);
    EXPECT_EQ(info.controlMode, 5);
    EXPECT_EQ(info.sysParams.front(), 101);
    EXPECT_EQ(info.sysParams.back(), 127);

    // After a reset (a new connection) a read-out that began before it does not complete.
    line.assembler.reset();
    line.reply("26;05");
    EXPECT_EQ(line.completed.size(), 1u);
    EXPECT_TRUE(line.assembler.info().serialNumber.empty());
}

// A read-out number without a leading digit is no number: empty, as a status reading would be,
// rather than the 0 that atoi makes of it.
TEST(StatusAssembler, ReadOutNumbersWithoutDigitsAreEmpty)
{
    Line line;
    // Traced: "0x" reads as 0, "12a" as 12, and " 7" as 7 with its blank skipped. "abc", an empty
    // payload, "E01" and "xx" have no leading number, so each stays nullopt.
    for (const char* body : {"21;abc", "22;", "23;E01", "24;0x", "41;12a", "42; 7"})
        line.reply(body);
    line.reply("26;xx");
    const protocol::LaserInfo& info = line.assembler.info();
    EXPECT_EQ(info.defSimmer, std::nullopt);
    EXPECT_EQ(info.simmerMax, std::nullopt);
    EXPECT_EQ(info.defPrr, std::nullopt);
    EXPECT_EQ(info.defPulse, 0) << "a leading number is read as a status reading is";
    EXPECT_EQ(info.slope, 12);
    EXPECT_EQ(info.intercept, 7);
    EXPECT_EQ(info.controlMode, std::nullopt);
}

} // namespace
