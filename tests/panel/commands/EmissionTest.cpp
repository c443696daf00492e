// Control mode and emission on the panel: the four GUI-control boxes and select-all, the laser
// switch with its lamps and lock, and the confirmations of replies 26, 30 and 31.
#include "CommandFixture.h"

#include <QAbstractButton>

namespace {

using panel::CTrelmoDlg;

// Helpers for the four GUI-control boxes. checks() lists power, pulse width, PRR and emission,
// while enabled() lists the power, PRR and pulse-width edits and the laser switch. The two orders
// differ, and each case table follows its own.
class Emission : public CommandFixture
{
protected:
    // Enabled first, because a disabled button ignores click().
    void click(int id)
    {
        dlg->enableItem(id, true);
        qobject_cast<QAbstractButton*>(dlg->item(id))->click();
    }
    // Sets the four boxes directly as a starting state; the control mode that a later click or
    // echo is compared with is read from these boxes.
    void setBoxes(int power, int pulse, int prr, int emission)
    {
        dlg->setCheckState(IDC_GUI_POWER, power);
        dlg->setCheckState(IDC_GUI_PULSE_WIDTH, pulse);
        dlg->setCheckState(IDC_GUI_PRR, prr);
        dlg->setCheckState(IDC_GUI_EMISSION, emission);
    }
    std::vector<int> checks() const
    {
        return {dlg->checkState(IDC_GUI_POWER), dlg->checkState(IDC_GUI_PULSE_WIDTH),
                dlg->checkState(IDC_GUI_PRR), dlg->checkState(IDC_GUI_EMISSION)};
    }
    // Enabled states of the power, PRR and pulse-width edits and the laser switch.
    std::vector<bool> enabled() const
    {
        return {dlg->isItemEnabled(IDC_POWER), dlg->isItemEnabled(IDC_PRR),
                dlg->isItemEnabled(IDC_PULSE_WIDTH), dlg->isItemEnabled(IDC_LASER_SWITCH)};
    }
};

// lastFrame is the frame of the final click; digits are the two-digit mode that the operate prompt
// ends with.
struct ClickCase
{
    const char* name;
    std::vector<int> clicks;
    const char* lastFrame;
    const char* digits;
    std::vector<bool> enabled; // power, PRR, pulse width edits and the laser switch
};

TEST_F(Emission, GuiControlBoxesSendTheModeAndEnableTheirControls)
{
    // The mode is a sum: power 8, pulse width 4, PRR 2, emission 1. All four give 15, none gives
    // 00, always written with two digits. Clicking the same boxes twice, or select-all twice,
    // clears them again.
    const ClickCase cases[] = {
        {"power alone", {IDC_GUI_POWER}, "$31;08*", "08", {true, false, false, false}},
        {"pulse width alone", {IDC_GUI_PULSE_WIDTH}, "$31;04*", "04", {false, false, true, false}},
        {"prr alone", {IDC_GUI_PRR}, "$31;02*", "02", {false, true, false, false}},
        {"emission alone", {IDC_GUI_EMISSION}, "$31;01*", "01", {false, false, false, true}},
        {"all four",
         {IDC_GUI_POWER, IDC_GUI_PULSE_WIDTH, IDC_GUI_PRR, IDC_GUI_EMISSION},
         "$31;15*",
         "15",
         {true, true, true, true}},
        {"all four and cleared again",
         {IDC_GUI_POWER, IDC_GUI_PULSE_WIDTH, IDC_GUI_PRR, IDC_GUI_EMISSION, IDC_GUI_POWER,
          IDC_GUI_PULSE_WIDTH, IDC_GUI_PRR, IDC_GUI_EMISSION},
         "$31;00*",
         "00",
         {false, false, false, false}},
        {"select all", {IDC_SELECT_ALL}, "$31;15*", "15", {true, true, true, true}},
        {"select all twice", {IDC_SELECT_ALL, IDC_SELECT_ALL}, "$31;00*", "00", {false, false, false, false}},
    };
    for (const ClickCase& c : cases) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (english ? " en" : " zh"));
            setEnglish(english);
            // Every case starts from cleared boxes, a cleared select-all and the four controls
            // disabled, so enabled() shows only what the clicks turned on.
            setBoxes(0, 0, 0, 0);
            dlg->setCheckState(IDC_SELECT_ALL, 0);
            for (int id : {IDC_POWER, IDC_PRR, IDC_PULSE_WIDTH, IDC_LASER_SWITCH})
                dlg->enableItem(id, false);
            sent.clear();
            for (int id : c.clicks)
                click(id);
            // ASSERT rather than EXPECT, because sent.back() below needs at least one frame.
            ASSERT_EQ(sent.size(), c.clicks.size()) << "one frame per click";
            EXPECT_EQ(sent.back(), c.lastFrame);
            const QString label = english ? QStringLiteral("Save control mode to lase:")
                                          : QStringLiteral("激光控制模式保持到激光器:");
            EXPECT_EQ(operatePrompt(), label + QString::fromUtf8(c.digits));
            EXPECT_EQ(feedbackPrompt(), QStringLiteral("..."));
            EXPECT_EQ(enabled(), c.enabled);
            EXPECT_EQ(dlg->m_bUserCommand, 1);
            EXPECT_TRUE(pollingStopped());
        }
    }
}

struct ShowCase
{
    int value;
    std::vector<int> checks;   // power, pulse width, PRR, emission
    std::vector<bool> enabled; // power, PRR, pulse width edits and the laser switch
};

TEST_F(Emission, ReplyTwentySixSetsTheBoxesAndTheirControlsWithoutSending)
{
    // Read as the same sum: 5 is pulse width and emission (4 + 1), 10 is power and PRR (8 + 2).
    // The table also expects -1 to check no box and 16 to check power alone.
    const ShowCase cases[] = {
        {5, {0, 1, 0, 1}, {false, false, true, true}},    {15, {1, 1, 1, 1}, {true, true, true, true}},
        {0, {0, 0, 0, 0}, {false, false, false, false}},  {10, {1, 0, 1, 0}, {true, true, false, false}},
        {-1, {0, 0, 0, 0}, {false, false, false, false}}, {16, {1, 0, 0, 0}, {true, false, false, false}},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.value);
        // The start state differs from most expected results and select-all is checked, so both
        // the change and an untouched select-all can be seen.
        setBoxes(1, 0, 1, 0);
        dlg->setCheckState(IDC_SELECT_ALL, 1);
        dlg->ShowControlMode(c.value);
        EXPECT_EQ(checks(), c.checks);
        EXPECT_EQ(enabled(), c.enabled);
        EXPECT_EQ(dlg->checkState(IDC_SELECT_ALL), 1) << "select-all is not touched";
        EXPECT_TRUE(sent.empty());
    }
}

TEST_F(Emission, AnEqualModeEchoShowsThePayloadAndRestartsSlowPolling)
{
    // Power, pulse width and emission make 8 + 4 + 1 = 13; clicking PRR adds 2, giving the 15 that
    // the echo repeats.
    setBoxes(1, 1, 0, 1);
    click(IDC_GUI_PRR); // 15
    answer(&CTrelmoDlg::ConfirmControlMode, "15");
    EXPECT_EQ(feedbackPrompt(), QStringLiteral("15"));
    EXPECT_TRUE(slowPolling());
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Emission, ThreeMismatchingModeEchoesResendThriceReportOnceAndGiveUp)
{
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english);
        setEnglish(english);
        // Cleared each round, so that boxTexts() holds only this language's box.
        boxes.clear();
        setBoxes(1, 0, 0, 0);
        sent.clear();
        // The boxes make mode 08, so each "00" echo resends "$31;08*". The third mismatch also
        // shows the failure box and gives the command up.
        for (int i = 0; i < 3; ++i)
            answer(&CTrelmoDlg::ConfirmControlMode, "00");
        EXPECT_EQ(sent, std::vector<std::string>(3, "$31;08*"));
        EXPECT_EQ(boxTexts(), std::vector<QString>{english ? QStringLiteral("Set control mode failing")
                                                           : QStringLiteral("设置控制模式失败")});
        EXPECT_EQ(mismatches(protocol::Code::SetControlMode), 0);
        EXPECT_EQ(feedbackPrompt(), QStringLiteral("00"));
        EXPECT_TRUE(slowPolling());
        // An echo after the give-up is only shown: no frame is sent and no second box opens.
        answer(&CTrelmoDlg::ConfirmControlMode, "00");
        EXPECT_EQ(sent.size(), 3u) << "the echo of the last resend is only shown";
        EXPECT_EQ(boxes.count(), 1u);
        EXPECT_EQ(mismatches(protocol::Code::SetControlMode), 0);
        // The next click starts afresh.
        click(IDC_GUI_PULSE_WIDTH);
        EXPECT_EQ(sent.size(), 4u);
        answer(&CTrelmoDlg::ConfirmControlMode, "00");
        EXPECT_EQ(sent.size(), 5u);
        // Against the new mode a single mismatch resends at once and counts 1, so the given-up
        // state did not carry over.
        EXPECT_EQ(mismatches(protocol::Code::SetControlMode), 1);
        // The count is reset and every command started afresh, so the second language round starts
        // from the same state as the first.
        mismatches(protocol::Code::SetControlMode) = 0;
        dlg->m_commands.startAllAfresh();
    }
}

TEST_F(Emission, ARefusedModeShowsTheWarningAndPollingRuns)
{
    setBoxes(0, 1, 0, 0);
    // Adds power to the checked pulse width; the "E01" answer below is then a refusal of that
    // mode.
    click(IDC_GUI_POWER);
    sent.clear();
    // A count of 1 is preset so that the test can see a refusal neither adds a mismatch nor resets
    // the count.
    mismatches(protocol::Code::SetControlMode) = 1;
    answer(&CTrelmoDlg::ConfirmControlMode, "E01");
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("请不要在开光时进行参数设置")});
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(mismatches(protocol::Code::SetControlMode), 1);
    EXPECT_EQ(feedbackPrompt(), QStringLiteral("..."));
    EXPECT_EQ(checks(), (std::vector<int>{1, 1, 0, 0})) << "the panel stays as the user set it";
    EXPECT_TRUE(slowPolling());
}

// The controls locked while the laser emits: thirteen ids, which leave out the power edit and the
// switch that the next test keeps usable.
const int kEmissionGroup[] = {
    IDC_PULSE_WIDTH,  IDC_PRR,        IDC_DEF_SIMMER, IDC_DEF_PULSE,       IDC_DEF_PRR,
    IDC_EXT_PRR,      IDC_SELECT_ALL, IDC_GUI_POWER,  IDC_GUI_PULSE_WIDTH, IDC_GUI_PRR,
    IDC_GUI_EMISSION, IDC_PIN9,       IDC_PIN23};

TEST_F(Emission, TheLaserSwitchTurnsEmissionOnAndOffWithLampsAndLock)
{
    struct Step
    {
        const char* frame;
        int onLamp;
        int offLamp;
        const char* prompt;
        bool groupEnabled;
    };
    // Pressed twice before any reply: the second press turns everything back.
    const Step steps[] = {
        {"$30;1*", IDI_GREEN, IDI_GRAY, "GUI开光", false},
        {"$30;0*", IDI_GRAY, IDI_GREEN, "GUI关光", true},
    };
    // The second step turns emission off again, so the English round starts from off and sees the
    // same two frames. The prompt is one text for both languages.
    for (const bool english : {false, true}) {
        setEnglish(english);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.frame) + (english ? " en" : " zh"));
            sent.clear();
            click(IDC_LASER_SWITCH);
            EXPECT_EQ(sent, std::vector<std::string>{step.frame});
            // For "on" the on lamp turns green and the off lamp gray; for "off" the reverse.
            EXPECT_EQ(dlg->m_iconLaserOn.iconId(), step.onLamp);
            EXPECT_EQ(dlg->m_iconLaserOff.iconId(), step.offLamp);
            EXPECT_EQ(operatePrompt(), QString::fromUtf8(step.prompt));
            EXPECT_EQ(feedbackPrompt(), QStringLiteral("..."));
            for (int id : kEmissionGroup)
                EXPECT_EQ(dlg->isItemEnabled(id), step.groupEnabled) << id;
            EXPECT_EQ(dlg->m_bUserCommand, 1);
            EXPECT_TRUE(pollingStopped());
        }
    }
}

TEST_F(Emission, PowerAndTheSwitchStayUsableWhileEmitting)
{
    dlg->enableItem(IDC_POWER, true);
    click(IDC_LASER_SWITCH);
    EXPECT_TRUE(dlg->isItemEnabled(IDC_POWER));
    EXPECT_TRUE(dlg->isItemEnabled(IDC_LASER_SWITCH));
}

TEST_F(Emission, LaserSwitchEchoesAreComparedWithTheRequest)
{
    // The echo "1" matches the request, so it is shown and slow polling resumes.
    click(IDC_LASER_SWITCH); // on
    answer(&CTrelmoDlg::ConfirmLaserSwitch, "1");
    EXPECT_EQ(feedbackPrompt(), QStringLiteral("1"));
    EXPECT_TRUE(slowPolling());

    sent.clear();
    // The count is preset to 1, so "X" makes the second mismatch and the "0" below the third.
    mismatches(protocol::Code::Emission) = 1;
    answer(&CTrelmoDlg::ConfirmLaserSwitch, "X"); // no number: a mismatch, resent as it was
    EXPECT_EQ(sent, std::vector<std::string>(1, "$30;1*"));
    EXPECT_EQ(feedbackPrompt(), QStringLiteral("..."));
    EXPECT_EQ(dlg->m_iconLaserOn.iconId(), IDI_GREEN) << "a resend changes no lamp";
    EXPECT_TRUE(boxes.requests().empty());

    setEnglish(true);
    // The third mismatch resends once more and shows the failure box in English, as the language
    // was switched just before.
    answer(&CTrelmoDlg::ConfirmLaserSwitch, "0");
    EXPECT_EQ(sent, std::vector<std::string>(2, "$30;1*"));
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("Set GUI laser on or off failing")});
    // Given up: the laser's value is shown, polling runs, later echoes are only shown.
    EXPECT_EQ(mismatches(protocol::Code::Emission), 0);
    EXPECT_EQ(feedbackPrompt(), QStringLiteral("0"));
    EXPECT_TRUE(slowPolling());
    answer(&CTrelmoDlg::ConfirmLaserSwitch, "0");
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(boxes.count(), 1u);
}

// Emission off answered with something that C's atoi reads as 0: "E…" is the laser's refusal,
// anything else a mismatch. Neither shows the switch as confirmed off.
struct OffAnswer
{
    const char* payload;
    bool refusal;
};

// Each payload reads as 0 under atoi, the value an off request asks for; only the first two start
// with "E".
const OffAnswer kOffAnswers[] = {
    {"E01", true}, {"E", true}, {"X", false}, {"", false}, {" 0", false}, {"0x", false},
};

TEST_F(Emission, EmissionOffIsConfirmedOnlyByItsDigits)
{
    for (const OffAnswer& a : kOffAnswers) {
        SCOPED_TRACE(std::string("\"") + a.payload + "\"");
        // A refusal leaves m_bLaserOn at 1; clearing it makes the next click an "on" press again
        // in every round.
        dlg->m_bLaserOn = 0;
        dlg->enableItem(IDC_POWER, true);
        click(IDC_LASER_SWITCH); // on
        // The on request is confirmed first and the count, boxes and frames are cleared, so only
        // the outcome of the off request is measured.
        answer(&CTrelmoDlg::ConfirmLaserSwitch, "1");
        mismatches(protocol::Code::Emission) = 0;
        boxes.clear();
        sent.clear();

        click(IDC_LASER_SWITCH); // off
        ASSERT_EQ(sent, std::vector<std::string>{"$30;0*"});
        answer(&CTrelmoDlg::ConfirmLaserSwitch, a.payload);
        EXPECT_EQ(feedbackPrompt(), QStringLiteral("...")) << "nothing is shown as confirmed";
        if (a.refusal) {
            EXPECT_EQ(sent.size(), 1u) << "a refusal is not sent again";
            // The box shows "E" for both "E01" and "E".
            EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("E")});
            EXPECT_EQ(mismatches(protocol::Code::Emission), 0);
            // The laser still emits: the lamps, the flag and the lock say so again.
            EXPECT_EQ(dlg->m_bLaserOn, 1);
            EXPECT_EQ(dlg->m_iconLaserOn.iconId(), IDI_GREEN);
            EXPECT_EQ(dlg->m_iconLaserOff.iconId(), IDI_GRAY);
            for (int id : kEmissionGroup)
                EXPECT_FALSE(dlg->isItemEnabled(id)) << id;
        } else {
            EXPECT_EQ(sent, (std::vector<std::string>{"$30;0*", "$30;0*"})) << "a mismatch is sent again";
            EXPECT_EQ(boxes.count(), 0u);
            EXPECT_EQ(mismatches(protocol::Code::Emission), 1);
            // A mismatch keeps the command waiting, so polling stays stopped until a match, the
            // give-up or the watch.
            EXPECT_TRUE(pollingStopped());
        }
    }
}

} // namespace
