// The reply receiver on the panel: what each reply shows, what it asks next, the read-out.
#include "LinkFixture.h"

#include "panel/ReceiverState.h"
#include "panel/SetterTable.h"
#include "protocol/SysParamBlock.h"

#include <QAbstractButton>

namespace {

struct ShownCase
{
    const char* body;
    int control;
    const char* shown;
    const char* next; // the query sent afterwards
};

TEST_F(LinkFixture, StatusRepliesShowTheirCutAndAskTheirSuccessor)
{
    connectAndPoll();
    const ShownCase cases[] = {
        {"13;45", IDC_LIVE_POWER, "45", "$14;*"},
        {"13;1234", IDC_LIVE_POWER, "123", "$14;*"},
        {"16;200", IDC_LIVE_PULSE_WIDTH, "200", "$17;*"},
        {"17;4000", IDC_LIVE_PRR, "4000", "$18;*"},
        {"17;40001", IDC_LIVE_PRR, "4000", "$18;*"},
        {"20;25", IDC_LIVE_PUMP_TEMP, "25", "$37;*"},
        {"37;31", IDC_LIVE_BOARD_TEMP, "31", ""},
        {"13x45", IDC_LIVE_POWER, "45", "$14;*"}, // the separator is not examined
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.body);
        sent.clear();
        reply(c.body);
        EXPECT_EQ(text(c.control), QString::fromUtf8(c.shown));
        EXPECT_EQ(lastSent(), c.next);
        EXPECT_EQ(iconOf(IDC_LINK_LAMP), IDI_BIG_GREEN);
    }
}

struct LampCase
{
    const char* body;
    int lamp;
    int icon;
};

TEST_F(LinkFixture, PinRepliesSetTheirLamps)
{
    connectAndPoll();
    const LampCase cases[] = {
        {"14;1", IDC_DB25_MO, IDI_GREEN},  {"14;0", IDC_DB25_MO, IDI_GRAY},  {"14;", IDC_DB25_MO, IDI_GRAY},
        {"14;10", IDC_DB25_MO, IDI_GREEN}, {"15;1", IDC_DB25_PA, IDI_GREEN}, {"15;2", IDC_DB25_PA, IDI_GRAY},
    };
    for (const LampCase& c : cases) {
        SCOPED_TRACE(c.body);
        reply(c.body);
        EXPECT_EQ(iconOf(c.lamp), c.icon);
    }
}

TEST_F(LinkFixture, PaLampLocksTheDefaultAndModeControls)
{
    connectAndPoll();
    const int group[] = {IDC_DEF_SIMMER, IDC_DEF_PULSE,       IDC_DEF_PRR, IDC_EXT_PRR,      IDC_SELECT_ALL,
                         IDC_GUI_POWER,  IDC_GUI_PULSE_WIDTH, IDC_GUI_PRR, IDC_GUI_EMISSION, IDC_PIN9,
                         IDC_PIN23};
    reply("15;0");
    for (int id : group)
        EXPECT_TRUE(dlg->isItemEnabled(id)) << id;
    reply("15;1");
    for (int id : group)
        EXPECT_FALSE(dlg->isItemEnabled(id)) << id;
}

TEST_F(LinkFixture, UnknownCodeCountsAsAReplyAndAsksTheCurrentStepAgain)
{
    connectAndPoll();
    reply("13;45"); // step: ask "$14;*"
    dlg->m_bReplySeen = 0;
    dlg->m_iconLink.setIcon(dlg->m_hIconBigGray);
    for (const char* body : {"99;1", "", "x", "5;0", "00;1"}) {
        SCOPED_TRACE(body);
        sent.clear();
        reply(body);
        EXPECT_EQ(iconOf(IDC_LINK_LAMP), IDI_BIG_GREEN);
        EXPECT_EQ(dlg->m_bReplySeen, 1);
        EXPECT_EQ(sent, std::vector<std::string>{"$14;*"});
    }
    EXPECT_EQ(text(IDC_LIVE_POWER), QStringLiteral("45"));
}

TEST_F(LinkFixture, RefusalBodyRaisesOneBoxPerFrame)
{
    connectAndPoll();
    reply("13;45");
    sent.clear();
    feed("$E*");
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("E"));
    EXPECT_EQ(sent, std::vector<std::string>{"$14;*"}); // then handled as an unknown code
    feed("$E01 refused*");
    EXPECT_EQ(boxes.count(), 2u);
}

TEST_F(LinkFixture, DollarInMidFrameRestartsWithoutClearing)
{
    connectAndPoll();
    feed("$12;4001$13;5*");
    EXPECT_EQ(text(IDC_LIVE_POWER), QStringLiteral("500"));
}

TEST_F(LinkFixture, BytesFromAnotherPortAreIgnored)
{
    connectAndPoll();
    feed("$13;77*", dlg->m_nPort + 1);
    EXPECT_EQ(text(IDC_LIVE_POWER), QString());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dlg->m_bFrameOpen, 0);
}

TEST_F(LinkFixture, FrameOpenFlagFollowsDollarAndStar)
{
    connectAndPoll();
    feed("$13;4");
    EXPECT_EQ(dlg->m_bFrameOpen, 1);
    feed("5*");
    EXPECT_EQ(dlg->m_bFrameOpen, 0);
}

// The laser's answers of one read-out, in chain order, and the query each must be followed by.
struct ReadoutStep
{
    const char* body;
    const char* next;
};

const ReadoutStep kReadout[] = {
    {"10;SN-000123", "$11;*"}, {"11;V2.05", "$19;*"}, {"19;010203040506", "$21;*"},
    {"21;030", "$22;*"},       {"22;255", "$23;*"},   {"23;4000", "$24;*"},
    {"24;100", "$25;*"},       {"25;1", "$36;*"},     {"36;0", "$41;*"},
    {"41;12", "$42;*"},        {"42;7", "$26;*"},     {"26;15", ""},
};

std::string blockBody()
{
    protocol::SysParamValues values{};
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = static_cast<int>(k) + 1;
    values[1] = 95;   // first-stage mark value
    values[26] = 321; // cut-off entry 19, the field the laser echoes after a write
    return "88;" + protocol::formatSysParamBlock(values).value();
}

TEST_F(LinkFixture, ReadoutRunsThroughTheChainAndOpensThePanel)
{
    for (int english : {0, 1}) {
        SCOPED_TRACE(english);
        dlg->m_bEnglish = english;
        connect();
        sent.clear();
        reply(blockBody());
        EXPECT_EQ(lastSent(), "$10;*");
        for (const ReadoutStep& step : kReadout) {
            SCOPED_TRACE(step.body);
            // Nothing reaches the controls before the end of the read-out.
            if (!english) {
                EXPECT_EQ(text(IDC_ALARM_COUNT_0), QStringLiteral("0"));
            }
            EXPECT_FALSE(dlg->isItemEnabled(IDC_DEF_SIMMER));
            sent.clear();
            reply(step.body);
            EXPECT_EQ(lastSent(), step.next);
        }
        EXPECT_EQ(text(IDC_FEEDBACK_PROMPT),
                  QString::fromUtf8(english ? "GUI initialized" : "GUI初始化完成"));
        const std::pair<int, const char*> shown[] = {
            {IDC_SN, "SN-000123"},    {IDC_FIRMWARE, "11;V2.05"}, {IDC_ALARM_COUNT_0, "1"},
            {IDC_ALARM_COUNT_5, "6"}, {IDC_DEF_SIMMER, "30"},     {IDC_SIMMER_MAX, "255"},
            {IDC_DEF_PRR, "4000"},    {IDC_DEF_PULSE, "100"},     {IDC_SLOPE, "12"},
            {IDC_INTERCEPT, "7"},     {IDC_PRE_SIMMER, "1"},      {IDC_PRE_MARK, "95"},
            {IDC_CUTOFF_0, "7"},      {IDC_LASER_BIAS, "23"},     {IDC_CUTOFF_19, "321"},
        };
        for (const auto& [id, value] : shown)
            EXPECT_EQ(text(id), QString::fromUtf8(value)) << id;
        EXPECT_EQ(dlg->m_chkExtPrr.getCheck(), 1);
        for (int id : {IDC_DEF_SIMMER, IDC_DEF_PULSE, IDC_DEF_PRR, IDC_EXT_PRR, IDC_ACCESS_CODE, IDC_PIN9})
            EXPECT_TRUE(dlg->isItemEnabled(id)) << id;
        // The step rests: a later confirmation asks nothing.
        sent.clear();
        reply("46;33");
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(dlg->m_nFanL, 33u);
        click(IDC_CONNECT);
    }
}

TEST_F(LinkFixture, PendingCommandHoldsTheChainUntilItsConfirmation)
{
    connect();
    reply(blockBody());
    for (std::size_t i = 0; i + 1 < std::size(kReadout); ++i)
        reply(kReadout[i].body);
    dlg->m_bUserCommand = 1;
    sent.clear();
    reply("26;15"); // the last read-out reply, while a command waits
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(text(IDC_FEEDBACK_PROMPT), QStringLiteral("GUI初始化完成"));
    EXPECT_FALSE(dlg->isItemEnabled(IDC_DEF_SIMMER));

    reply("27;50"); // the power command's confirmation finishes the read-out
    EXPECT_EQ(dlg->m_bUserCommand, 0);
    EXPECT_EQ(text(IDC_FEEDBACK_PROMPT), QStringLiteral("GUI初始化完成"));
    EXPECT_TRUE(dlg->isItemEnabled(IDC_DEF_SIMMER));
    EXPECT_EQ(period(protocol::TIMER_POLL), protocol::kSlowPollMs);
    EXPECT_EQ(period(protocol::TIMER_WATCHDOG), protocol::kSlowWatchdogMs);
}

TEST_F(LinkFixture, BothChainsAdvanceSideBySide)
{
    connect();
    reply(blockBody());
    clock.advance(protocol::kStartDelayMs + protocol::kFastPollMs); // a poll during the read-out
    const std::pair<const char*, const char*> interleaved[] = {
        {"12;5", "$13;*"}, {"10;SN", "$11;*"}, {"13;40", "$14;*"}, {"11;V1", "$19;*"}, {"14;0", "$15;*"},
    };
    for (const auto& [body, next] : interleaved) {
        SCOPED_TRACE(body);
        sent.clear();
        reply(body);
        EXPECT_EQ(lastSent(), next);
    }
}

struct ConfirmCase
{
    const char* body;
    const char* feedback;
};

TEST_F(LinkFixture, ConfirmationsClearThePendingCommandAndResumeTheChain)
{
    const ConfirmCase cases[] = {
        // The replies the receiver confirms itself (the compared echoes belong to the commands).
        {"27;55", "55"},       {"44;", "报警已清零"}, {"45;1", "Guide ON"},
        {"45;0", "Guide OFF"}, {"55;SN-9", "SN-9"},
    };
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.body);
        connectAndPoll();
        reply("13;45"); // the status chain is at "$14;*"
        // An operator command stops polling and waits.
        dlg->m_bUserCommand = 1;
        clock.killTimer(dlg.get(), protocol::TIMER_WATCHDOG);
        clock.killTimer(dlg.get(), protocol::TIMER_POLL);
        sent.clear();
        reply(c.body);
        EXPECT_EQ(dlg->m_bUserCommand, 0);
        EXPECT_EQ(lastSent(), "$14;*");
        EXPECT_EQ(text(IDC_FEEDBACK_PROMPT), QString::fromUtf8(c.feedback));
        EXPECT_EQ(linkState(), protocol::LinkState::Polling);
        EXPECT_EQ(period(protocol::TIMER_POLL), protocol::kSlowPollMs);
        EXPECT_EQ(period(protocol::TIMER_WATCHDOG), protocol::kSlowWatchdogMs);
        click(IDC_CONNECT);
    }
}

TEST_F(LinkFixture, RepliesWithoutChainFillTheirMembersAndBoxes)
{
    connectAndPoll();
    reply("46;33");
    reply("47;44");
    reply("50;1");
    reply("51;0");
    EXPECT_EQ(dlg->m_nFanL, 33u);
    EXPECT_EQ(dlg->m_nFanH, 44u);
    EXPECT_EQ(dlg->m_chkPin9.getCheck(), 1);
    EXPECT_EQ(dlg->m_chkPin23.getCheck(), 0);
    reply("50;0");
    reply("51;1");
    EXPECT_EQ(dlg->m_chkPin9.getCheck(), 0);
    EXPECT_EQ(dlg->m_chkPin23.getCheck(), 1);
}

} // namespace

namespace {

// The bindings whose echo the panel compares: those the reply router hands their echo to.
std::vector<panel::SetterBinding> comparedBindings()
{
    std::vector<panel::SetterBinding> compared;
    for (const panel::SetterBinding& binding : panel::setterBindings())
        if (panel::confirmedBy(protocol::codeNumber(binding.code)) == &binding)
            compared.push_back(binding);
    return compared;
}

// Every setting bound on the panel whose echo the catalogue says to compare takes it through the
// reply router: a match settles the command and shows the echo, a mismatch counts against the
// binding's counter (named or its row's), sends the setting again, and shows the payload in a box
// where the binding says so.
TEST_F(LinkFixture, EveryComparedEchoReachesTheRowOfItsSetting)
{
    connectAndPoll();
    const std::vector<panel::SetterBinding> compared = comparedBindings();
    for (const protocol::CodeRow& row : protocol::kCatalogue) {
        const panel::SetterBinding* binding = panel::bindingOfCode(protocol::codeNumber(row.code));
        if (binding && row.echo == protocol::EchoUse::Compared) {
            EXPECT_NE(panel::confirmedBy(protocol::codeNumber(row.code)), nullptr)
                << protocol::codeNumber(row.code);
        }
    }
    for (const panel::SetterBinding& binding : compared) {
        const int code = protocol::codeNumber(binding.code);
        SCOPED_TRACE(code);
        const bool flag = protocol::rowOf(binding.code).frame == protocol::FrameKind::Flag;
        const std::string head = std::to_string(code) + ";";
        if (flag) {
            dlg->setCheckState(binding.controlId, 1);
        } else {
            dlg->setItemText(binding.controlId, QStringLiteral("7"));
        }
        int& counter = panel::mismatchCounter(*dlg, binding);
        counter = 0;
        dlg->m_bUserCommand = 1;
        boxes.clear();
        reply(head + (flag ? "1" : "7"));
        EXPECT_EQ(text(IDC_FEEDBACK_PROMPT), flag ? QStringLiteral("1") : QStringLiteral("7"));
        EXPECT_EQ(dlg->m_bUserCommand, 0);
        EXPECT_EQ(counter, 0);

        dlg->m_bUserCommand = 1;
        sent.clear();
        reply(head + (flag ? "0" : "8"));
        EXPECT_EQ(counter, 1);
        EXPECT_EQ(sent, std::vector<std::string>{"$" + head + (flag ? "1" : "7") + "*"});
        EXPECT_EQ(boxes.count(), binding.payloadBox ? 1u : 0u);
        counter = 0;
    }
    EXPECT_GE(compared.size(), 10u);
}

// A binding as a new setting's row is written, run straight through its row: its mismatches are
// counted by its code (CommandTracker), the third shows the row's failure box after its resend and
// gives the command up. Each compared binding is run once more as such a row, without its box of
// the laser's payload.
TEST_F(LinkFixture, ABindingsMismatchesAreCountedByItsCode)
{
    connectAndPoll();
    for (panel::SetterBinding binding : comparedBindings()) {
        const int code = protocol::codeNumber(binding.code);
        SCOPED_TRACE(code);
        binding.payloadBox = false;
        const bool flag = protocol::rowOf(binding.code).frame == protocol::FrameKind::Flag;
        if (flag) {
            dlg->setCheckState(binding.controlId, 1);
        } else {
            dlg->setItemText(binding.controlId, QStringLiteral("7"));
        }
        const std::string resend = "$" + std::to_string(code) + ";" + (flag ? "1" : "7") + "*";
        dlg->m_commands.mismatches(binding.code) = 0;
        dlg->m_commands.startAllAfresh();
        boxes.clear();
        sent.clear();

        dlg->m_bUserCommand = 1;
        panel::runConfirmation(*dlg, binding, flag ? "1" : "7");
        EXPECT_EQ(dlg->m_commands.mismatches(binding.code), 0);
        EXPECT_EQ(text(IDC_FEEDBACK_PROMPT), flag ? QStringLiteral("1") : QStringLiteral("7"));
        EXPECT_TRUE(sent.empty());

        std::vector<std::size_t> sentWhenFailureShown;
        const QString failure = dlg->Text(binding.failure);
        boxes.setWhileOpen([&](const fw::BoxRequest& request) {
            if (request.text == failure)
                sentWhenFailureShown.push_back(sent.size());
        });
        for (int mismatch = 1; mismatch <= 3; ++mismatch) {
            dlg->m_bUserCommand = 1;
            panel::runConfirmation(*dlg, binding, flag ? "0" : "8");
            EXPECT_EQ(dlg->m_commands.mismatches(binding.code), mismatch % 3)
                << "after mismatch " << mismatch;
        }
        boxes.setWhileOpen({});
        EXPECT_EQ(sent, std::vector<std::string>(3, resend));
        EXPECT_EQ(sentWhenFailureShown, std::vector<std::size_t>{3});
        EXPECT_TRUE(dlg->m_commands.isGivenUp(binding.controlId));
        dlg->m_commands.startAllAfresh();
    }
}

// A row of the reply table whose action the panel does not consume would drop its replies
// without a word.
TEST(ReplyDispatch, EveryActionOfTheReplyTableHasAConsumer)
{
    for (const protocol::ReplyRow& row : protocol::replyRows()) {
        if (row.action != protocol::ReplyAction::Nothing) {
            EXPECT_TRUE(panel::hasReplyConsumer(row.action)) << "reply " << row.code;
        }
    }
    EXPECT_FALSE(panel::hasReplyConsumer(protocol::ReplyAction::Nothing));
}

} // namespace
