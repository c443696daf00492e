// The status decoders on the panel's lamps and counters.
#include "LinkFixture.h"

namespace {

// Index k holds pin Dk, so the tests below read pin k from position 7 - k of a lit string, whose
// first character is D7.
constexpr int kDb25[] = {IDC_DB25_D0, IDC_DB25_D1, IDC_DB25_D2, IDC_DB25_D3,
                         IDC_DB25_D4, IDC_DB25_D5, IDC_DB25_D6, IDC_DB25_D7};
constexpr int kAlarmLamps[] = {IDC_ALARM_LAMP_0, IDC_ALARM_LAMP_1, IDC_ALARM_LAMP_2,
                               IDC_ALARM_LAMP_3, IDC_ALARM_LAMP_4, IDC_ALARM_LAMP_5};
// Counter i shows the alarm count at the same index i of m_nAlarmCount.
constexpr int kCounters[] = {IDC_ALARM_COUNT_0, IDC_ALARM_COUNT_1, IDC_ALARM_COUNT_2,
                             IDC_ALARM_COUNT_3, IDC_ALARM_COUNT_4, IDC_ALARM_COUNT_5};

// Every case sends a "12;" reply and checks all eight pins. A negative value ("-5") or one with no
// digits ("abc") leaves every pin gray, as "0" does.
TEST_F(LinkFixture, Db25LampsShowTheReportedPins)
{
    connectAndPoll();
    // The lit pins, D7 first.
    const std::pair<const char*, const char*> cases[] = {
        {"12;255", "11111111"}, {"12;128", "10000000"}, {"12;1", "00000001"},   {"12;300", "10101100"},
        {"12;0", "00000000"},   {"12;-5", "00000000"},  {"12;abc", "00000000"},
    };
    for (const auto& [body, lit] : cases) {
        SCOPED_TRACE(body);
        reply(body);
        // For "12;128", k = 7 reads lit[0] = '1', so D7 is green and D0 to D6 are gray.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(iconOf(kDb25[k]), lit[7 - k] == '1' ? IDI_GREEN : IDI_GRAY) << "D" << k;
    }
}

// Character i of the payload drives lamp i, and only a '1' lights it. "18;0E1201" lights lamps 2
// and 5, since 'E' and '2' do not count. A short payload such as "18;1" leaves the lamps past its
// end gray.
TEST_F(LinkFixture, AlarmLampsShowTheReportedFlags)
{
    connectAndPoll();
    const std::pair<const char*, const char*> cases[] = {
        {"18;100001", "100001"}, {"18;1", "100000"},      {"18;111111", "111111"},
        {"18;", "000000"},       {"18;0E1201", "001001"},
    };
    for (const auto& [body, lit] : cases) {
        SCOPED_TRACE(body);
        reply(body);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(iconOf(kAlarmLamps[i]), lit[i] == '1' ? IDI_RED : IDI_GRAY) << "alarm " << i;
    }
}

TEST_F(LinkFixture, AlarmCountersFillTheMembersAndShowAtTheEndOfTheReadout)
{
    connectAndPoll();
    // Two digits go to each counter: "01" to "06" give counts 1 to 6.
    reply("19;010203040506");
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dlg->m_nAlarmCount[static_cast<std::size_t>(i)], static_cast<unsigned>(i + 1));
        // The reply fills m_nAlarmCount, but the controls keep their old text until
        // updateData(false) copies the members out.
        EXPECT_EQ(text(kCounters[i]), QStringLiteral("0")) << "shown before the refresh";
    }
    dlg->updateData(false); // the refresh that ends the read-out
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(text(kCounters[i]), QString::number(i + 1));
}

TEST_F(LinkFixture, ClearedAlarmsShowZeroWhileTheMembersKeepTheirValues)
{
    connectAndPoll();
    // Only counters 0 and 1 get values here: "07" gives 7 and "12" gives 12.
    reply("19;0712");
    dlg->updateData(false);
    EXPECT_EQ(text(IDC_ALARM_COUNT_1), QStringLiteral("12"));
    // The flag is set before the "44;" reply, so that reply is handled with m_bUserCommand at 1.
    dlg->m_bUserCommand = 1;
    reply("44;");
    // After "44;", every counter control shows "0", while the members below keep 7 and 12.
    for (int id : kCounters)
        EXPECT_EQ(text(id), QStringLiteral("0")) << id;
    EXPECT_EQ(dlg->m_nAlarmCount[0], 7u);
    EXPECT_EQ(dlg->m_nAlarmCount[1], 12u);
}

TEST_F(LinkFixture, LinkLampFlashesGreyAtEachPollAndGreenAtEachReply)
{
    connectAndPoll();
    for (int cycle = 0; cycle < 3; ++cycle) {
        // One fast poll period sends "$12;*" and turns the link lamp gray; the reply turns it
        // green again. Three cycles show that this repeats.
        clock.advance(protocol::kFastPollMs);
        EXPECT_EQ(iconOf(IDC_LINK_LAMP), IDI_BIG_GRAY);
        EXPECT_EQ(lastSent(), "$12;*");
        reply("12;0");
        EXPECT_EQ(iconOf(IDC_LINK_LAMP), IDI_BIG_GREEN);
    }
}

} // namespace
