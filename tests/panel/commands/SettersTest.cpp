// The parameter setters and their confirmations on the panel: frames, prompts in both languages,
// confirmations, resends, failure boxes and the refusal during emission.
#include "CommandFixture.h"
#include "panel/SetterTable.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <QTest>

namespace {

using panel::CTrelmoDlg;
using protocol::Code;

// Helpers for the setter tests. edit() and button() return nullptr when the control is not of that
// type, which the last test uses to tell check boxes from edits.
class Setters : public CommandFixture
{
protected:
    // Puts `text` into an edit without running its setter.
    void preset(int id, const QString& text)
    {
        QLineEdit* line = edit(id);
        const QSignalBlocker blocker(line);
        line->setText(text);
    }
    QLineEdit* edit(int id) const { return qobject_cast<QLineEdit*>(dlg->item(id)); }
    QAbstractButton* button(int id) const { return qobject_cast<QAbstractButton*>(dlg->item(id)); }
    // Enabled first, because a disabled button ignores click().
    void click(int id)
    {
        dlg->enableItem(id, true);
        button(id)->click();
    }
};

struct ValueCase
{
    int editId;
    const char* text;
    const char* frame;
    const char* zh;
    const char* en;
    // Whether the feedback prompt turns to "..."; the serial-number setter leaves it as it was.
    bool showsWaiting;
};

// Each frame is the setting's code, ";", the text verbatim and "*", as the rows show; the prompts
// embed the same text.
const ValueCase kValueCases[] = {
    {IDC_POWER, "55", "$27;55*", "设置GUI功率为:55%....", "Setting GUI power:55%....", true},
    {IDC_PRR, "51", "$28;51*", "设置GUI频率为:51khz....", "Setting GUI PRR:51khz....", true},
    {IDC_PULSE_WIDTH, "8", "$29;8*", "设置GUI脉宽为:8ns....", "Setting GUI pulse width:8ns....", true},
    {IDC_DEF_SIMMER, "30", "$35;30*", "设置默认SIMMER为:30....", "Setting default simmer:30....", true},
    {IDC_DEF_PULSE, "120", "$34;120*", "设置默认脉宽为:120ns....", "Setting default pulse width:120ns....",
     true},
    {IDC_DEF_PRR, "4000", "$33;4000*", "设置默认频率为:4000khz....", "Setting default PRR:4000khz....", true},
    {IDC_SLOPE, "12", "$39;12*", "设置功率监控斜率:12.......", "Setting power monitor slop:12.......", true},
    {IDC_INTERCEPT, "7", "$40;7*", "设置功率监控截距:7.......", "Setting power monitor intercept:7.......",
     true},
    {IDC_FAN_L, "28", "$48;28*", "设置风扇启动值:28.......", "Setting fanL:28.......", true},
    {IDC_FAN_H, "37", "$49;37*", "设置风扇满转值:37.......", "Setting fanH:37.......", true},
    {IDC_SN, "QX2024A", "$55;QX2024A*", "设置激光器的SN为：QX2024A", "Set laser SN：QX2024A", false},
    // An emptied edit sends its prefix followed directly by "*".
    {IDC_PULSE_WIDTH, "", "$29;*", "设置GUI脉宽为:ns....", "Setting GUI pulse width:ns....", true},
    {IDC_SN, "", "$55;*", "设置激光器的SN为：", "Set laser SN：", false},
};

TEST_F(Setters, EveryValueSetterSendsOneFrameWithItsPromptsInBothLanguages)
{
    for (const ValueCase& c : kValueCases) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.frame) + (english ? " en" : " zh"));
            goOnline();
            setEnglish(english);
            // "x" is put in first without signals, so the text set below is always a change and
            // even the empty-text rows send.
            preset(c.editId, QStringLiteral("x"));
            // The feedback prompt "old" and a cleared flag let both of the setter's writes show.
            dlg->setItemText(IDC_FEEDBACK_PROMPT, QStringLiteral("old"));
            dlg->m_bUserCommand = 0;
            sent.clear();

            // Not blocked, so this set runs the edit's setter.
            dlg->setItemText(c.editId, QString::fromUtf8(c.text));

            EXPECT_EQ(sent, std::vector<std::string>{c.frame});
            EXPECT_EQ(operatePrompt(), QString::fromUtf8(english ? c.en : c.zh));
            EXPECT_EQ(feedbackPrompt(), c.showsWaiting ? QStringLiteral("...") : QStringLiteral("old"));
            EXPECT_EQ(dlg->m_bUserCommand, 1);
            EXPECT_TRUE(pollingStopped());
        }
    }
}

TEST_F(Setters, TypingOneHundredFiftySendsEachKeystrokeAndConfirmsOnlyTheLast)
{
    preset(IDC_PULSE_WIDTH, QString());
    dlg->enableItem(IDC_PULSE_WIDTH, true);
    // Each keystroke sends its own frame: "1", then "15", then "150".
    QTest::keyClicks(edit(IDC_PULSE_WIDTH), QStringLiteral("150"));
    EXPECT_EQ(sent, (std::vector<std::string>{"$29;1*", "$29;15*", "$29;150*"}));

    // The laser echoes each frame after the typing has ended.
    sent.clear();
    // Both echoes are compared with the box, which reads 150 by now, so each is a mismatch and
    // each resends the 150 the box holds.
    answer(Code::SetPulseWidth, "1");
    answer(Code::SetPulseWidth, "15");
    EXPECT_EQ(sent, (std::vector<std::string>{"$29;150*", "$29;150*"}));
    EXPECT_EQ(mismatches(Code::SetPulseWidth), 2);
    EXPECT_TRUE(pollingStopped());

    // The third echo matches. The count stays 2, below the three mismatches that bring the failure
    // box, so no box opens.
    answer(Code::SetPulseWidth, "150");
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(feedbackPrompt(), QStringLiteral("150"));
    EXPECT_TRUE(slowPolling());
    EXPECT_EQ(mismatches(Code::SetPulseWidth), 2);
    EXPECT_EQ(boxes.count(), 0u);
}

struct ConfirmCase
{
    const char* name;
    Code code; // the setting whose echo the binding row confirms
    int controlId;
    bool isCheckBox;
    const char* shown; // the edit's text, or "0"/"1" for a check box
    // Need not be the same text: the pulse-width row shows that "008" confirms a shown "8".
    const char* equalEcho;
    const char* otherEcho;
    // Built from the shown value, never from the echo.
    const char* resend;
    // Whether "E" is read as the laser's refusal; rows without it treat "E" as a mismatch.
    bool refusalCheck;
    const char* failureZh;
    const char* failureEn;
};

const ConfirmCase kConfirmCases[] = {
    {"prr", Code::SetPrr, IDC_PRR, false, "50", "50", "49", "$28;50*", true, "设置频率失败",
     "Set PRR failing"},
    {"pulse width", Code::SetPulseWidth, IDC_PULSE_WIDTH, false, "8", "008", "9", "$29;8*", true,
     "设置脉宽失败", "Set pulse width failing"},
    {"ext prr", Code::SetExtPrr, IDC_EXT_PRR, true, "1", "1", "0", "$32;1*", true, "设置内外频率失败",
     "Set EXT.or INT.PRR failing"},
    {"def prr", Code::SetDefPrr, IDC_DEF_PRR, false, "40", "40", "41", "$33;40*", true, "设置默认频率失败",
     "Set default PRR failing"},
    {"def pulse", Code::SetDefPulse, IDC_DEF_PULSE, false, "200", "200", "199", "$34;200*", true,
     "设置默认脉宽失败", "Set default pulse width failing"},
    {"def simmer", Code::SetDefSimmer, IDC_DEF_SIMMER, false, "20", "20", "21", "$35;20*", true,
     "设置SIMMER失败", "Set simmer failing"},
    {"slope", Code::SetSlope, IDC_SLOPE, false, "12", "12", "13", "$39;12*", false, "设置功率监控斜率失败",
     "Set power monitor slop failing"},
    {"intercept", Code::SetIntercept, IDC_INTERCEPT, false, "7", "7", "8", "$40;7*", false,
     "设置功率监控截距", "Set power monitor intercept failing"},
    {"fan l", Code::SetFanL, IDC_FAN_L, false, "27", "27", "28", "$48;27*", false, "设置风扇启动值",
     "Set fan L"},
    {"fan h", Code::SetFanH, IDC_FAN_H, false, "36", "36", "35", "$49;36*", false, "设置风扇满转值",
     "Set fan H"},
    {"pin9", Code::SetPin9, IDC_PIN9, true, "0", "0", "1", "$52;0*", true, "设置PIN9失败",
     "Set pin9 failing"},
    {"pin23", Code::SetPin23, IDC_PIN23, true, "1", "1", "0", "$53;1*", true, "设置PIN23失败",
     "Set pin23 failing"},
};

class Confirmations : public Setters
{
protected:
    // Puts the value on the control without sending, starts every command afresh and kills the
    // poll and watchdog timers, so slowPolling() afterwards can only be true if the answer
    // restarted polling.
    void show(const ConfirmCase& c)
    {
        if (c.isCheckBox)
            dlg->setCheckState(c.controlId, QByteArray(c.shown).toInt());
        else
            preset(c.controlId, QString::fromUtf8(c.shown));
        dlg->setItemText(IDC_FEEDBACK_PROMPT, QStringLiteral("..."));
        dlg->m_commands.startAllAfresh(); // a value the operator has just changed
        clock.killTimer(dlg.get(), protocol::TIMER_POLL);
        clock.killTimer(dlg.get(), protocol::TIMER_WATCHDOG);
        sent.clear();
        boxes.clear();
    }
};

TEST_F(Confirmations, AnEqualEchoShowsThePayloadAndRestartsSlowPolling)
{
    for (const ConfirmCase& c : kConfirmCases) {
        SCOPED_TRACE(c.name);
        show(c);
        // A count of 1 is preset to show that a match leaves it alone.
        mismatches(c.code) = 1;
        answer(c.code, c.equalEcho);
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(feedbackPrompt(), QString::fromUtf8(c.equalEcho));
        EXPECT_TRUE(slowPolling());
        EXPECT_EQ(mismatches(c.code), 1) << "a match does not reset the count";
        EXPECT_EQ(boxes.count(), 0u);
    }
}

TEST_F(Confirmations, TheThirdMismatchShowsTheFailureBoxAfterItsResendAndGivesTheCommandUp)
{
    for (const ConfirmCase& c : kConfirmCases) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (english ? " en" : " zh"));
            setEnglish(english);
            show(c);
            mismatches(c.code) = 0;
            // Records sent.size() each time the failure box opens; {3} means the box opens once,
            // after the third resend has gone out.
            std::vector<std::size_t> sentWhenFailureShown;
            const QString failure = QString::fromUtf8(english ? c.failureEn : c.failureZh);
            boxes.setWhileOpen([&](const fw::BoxRequest& request) {
                if (request.text == failure)
                    sentWhenFailureShown.push_back(sent.size());
            });

            for (int i = 0; i < 3; ++i)
                answer(c.code, c.otherEcho);
            EXPECT_EQ(sent, std::vector<std::string>(3, c.resend));
            EXPECT_EQ(sentWhenFailureShown, std::vector<std::size_t>{3});
            // Given up: the count starts afresh, the laser's value is shown, polling runs again.
            EXPECT_EQ(mismatches(c.code), 0);
            EXPECT_EQ(feedbackPrompt(), QString::fromUtf8(c.otherEcho));
            EXPECT_TRUE(slowPolling());

            // The echo of the last resend (and any later one) is only shown: no new send, no box.
            for (int i = 0; i < 4; ++i)
                answer(c.code, c.otherEcho);
            EXPECT_EQ(sent.size(), 3u);
            EXPECT_EQ(sentWhenFailureShown.size(), 1u);
            EXPECT_EQ(mismatches(c.code), 0);
            EXPECT_TRUE(slowPolling());

            // The operator's next change starts afresh: sent, and a mismatch is resent again.
            sent.clear();
            // A check box is clicked to its other state, so the old shown value now mismatches; an
            // edit gets "5", which equals no otherEcho in the table.
            if (c.isCheckBox)
                click(c.controlId); // now showing the other state: the old one mismatches
            else
                dlg->setItemText(c.controlId, QStringLiteral("5"));
            ASSERT_EQ(sent.size(), 1u);
            answer(c.code, c.isCheckBox ? c.shown : c.otherEcho);
            EXPECT_EQ(sent.size(), 2u);
            EXPECT_EQ(mismatches(c.code), 1);
            // The hook captured this round's locals by reference, so it is cleared before they go
            // out of scope.
            boxes.setWhileOpen({});
        }
    }
}

TEST_F(Confirmations, MismatchesOfSeparateChangesAddUp)
{
    const ConfirmCase& c = kConfirmCases[1]; // pulse width
    show(c);
    // Mismatch makes 1, the match leaves 1, mismatch makes 2 with no box yet, and the next
    // mismatch is the third, which opens the box and resets the count.
    answer(c.code, c.otherEcho);
    answer(c.code, c.equalEcho);
    answer(c.code, c.otherEcho);
    EXPECT_EQ(boxes.count(), 0u);
    answer(c.code, c.otherEcho);
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("设置脉宽失败")});
    EXPECT_EQ(mismatches(c.code), 0);
}

TEST_F(Confirmations, ARefusalShowsTheWarningLeavesTheCountAndResumesPolling)
{
    for (const ConfirmCase& c : kConfirmCases) {
        if (!c.refusalCheck)
            continue;
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (english ? " en" : " zh"));
            setEnglish(english);
            show(c);
            // A count of 2 must stay 2: a refusal is not counted as a third mismatch and opens no
            // failure box.
            mismatches(c.code) = 2;
            answer(c.code, "E");
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(boxTexts(), std::vector<QString>{
                                      english ? QStringLiteral("Do not change any parameters during emission")
                                              : QStringLiteral("请不要在开光时进行参数设置")});
            EXPECT_EQ(mismatches(c.code), 2);
            EXPECT_EQ(feedbackPrompt(), QStringLiteral("..."));
            // Mended: the link is not left unwatched after a refusal.
            EXPECT_TRUE(slowPolling());
        }
    }
}

TEST_F(Confirmations, WithoutTheRefusalCheckAnEIsAMismatchEvenAgainstZero)
{
    for (const ConfirmCase& c : kConfirmCases) {
        if (c.refusalCheck)
            continue;
        SCOPED_TRACE(c.name);
        show(c);
        // The shown values of these rows are all nonzero, so "E" mismatches; with "0" shown it
        // still mismatches, because "E" is no digits.
        answer(c.code, "E");
        EXPECT_EQ(sent, std::vector<std::string>{c.resend}) << "shown value is not 0: a mismatch";
        preset(c.controlId, QStringLiteral("0"));
        sent.clear();
        answer(c.code, "E");
        EXPECT_EQ(sent.size(), 1u) << "\"E\" is no 0: sent again";
        EXPECT_EQ(feedbackPrompt(), QStringLiteral("..."));
        EXPECT_EQ(boxes.count(), 0u);
    }
}

// An answer is the value only when it is that value's digits. Against a default simmer of 0,
// answers that C's atoi reads as 0 are refusals ("E…") or mismatches, and none is confirmed.
struct NoNumberAnswer
{
    const char* payload;
    bool refusal;
};

const NoNumberAnswer kNoNumberAnswers[] = {
    {"E01", true}, {"E", true}, {"X", false}, {"", false}, {" 0", false}, {"0x", false},
};

TEST_F(Confirmations, AnAnswerThatIsNoNumberNeverConfirmsADefaultSimmerOfZero)
{
    const ConfirmCase& c = kConfirmCases[5]; // def simmer
    ASSERT_EQ(c.code, Code::SetDefSimmer);
    for (const NoNumberAnswer& a : kNoNumberAnswers) {
        SCOPED_TRACE(std::string("\"") + a.payload + "\"");
        show(c);
        preset(c.controlId, QStringLiteral("0"));
        // m_nPowSimH of 200 keeps the shown 0 at or below simmer-high, so the echo is compared
        // instead of taken.
        dlg->m_nPowSimH = 200;
        mismatches(c.code) = 0;
        answer(c.code, a.payload);
        EXPECT_EQ(feedbackPrompt(), QStringLiteral("...")) << "nothing is shown as confirmed";
        if (a.refusal) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("请不要在开光时进行参数设置")});
            EXPECT_EQ(mismatches(c.code), 0);
        } else {
            EXPECT_EQ(sent, std::vector<std::string>{"$35;0*"}) << "a mismatch is sent again";
            EXPECT_EQ(boxes.count(), 0u);
            EXPECT_EQ(mismatches(c.code), 1);
            EXPECT_TRUE(pollingStopped());
        }
    }
}

TEST_F(Confirmations, PrrShowsThePayloadInABoxOnEveryMismatch)
{
    show(kConfirmCases[0]);
    // PRR shows each mismatching payload in a box while resending the shown 50; two mismatches are
    // below three, so no failure box joins them.
    answer(Code::SetPrr, "4001");
    answer(Code::SetPrr, "x");
    EXPECT_EQ(boxTexts(), (std::vector<QString>{QStringLiteral("4001"), QStringLiteral("x")}));
    EXPECT_EQ(sent, (std::vector<std::string>{"$28;50*", "$28;50*"}));
}

struct SimmerCase
{
    const char* text;
    unsigned powSimH;
    const char* echo;
    bool accepted;
};

TEST_F(Confirmations, DefaultSimmerAboveSimmerHighIsTakenWhateverTheEcho)
{
    // "50" and "41" lie above 40, so the echoes "40" and "0" are taken; "-3" is taken too. At "40"
    // the echo is compared: "39" is rejected, "40" accepted. "20" under 255 rejects "21".
    const SimmerCase cases[] = {
        {"50", 40, "40", true}, // above the bound: the laser clamps, any echo is taken
        {"41", 40, "0", true},   {"-3", 40, "0", true}, // a negative entry counts as above
        {"40", 40, "39", false},                        // at the bound the echo is compared
        {"40", 40, "40", true},  {"20", 255, "21", false},
    };
    for (const SimmerCase& c : cases) {
        SCOPED_TRACE(c.text);
        show(kConfirmCases[5]);
        preset(IDC_DEF_SIMMER, QString::fromUtf8(c.text));
        dlg->m_nPowSimH = c.powSimH;
        answer(Code::SetDefSimmer, c.echo);
        EXPECT_EQ(slowPolling(), c.accepted);
        // Accepted means nothing is resent and polling is slow; a rejected echo resends and keeps
        // polling stopped.
        EXPECT_EQ(sent.empty(), c.accepted);
    }
}

TEST_F(Confirmations, AFanValueTakesThreeCharactersSoItsEchoCanMatch)
{
    for (const int id : {IDC_FAN_L, IDC_FAN_H}) {
        SCOPED_TRACE(id);
        // kConfirmCases[9] is fan H; it only prepares the feedback prompt, timers and counts for
        // both ids.
        show(kConfirmCases[9]);
        preset(id, QString());
        dlg->enableItem(id, true);
        // The fourth "0" is not taken, so the edit reads "100" and the last frame carries 100; the
        // echo "100" then matches.
        QTest::keyClicks(edit(id), QStringLiteral("1000"));
        EXPECT_EQ(dlg->itemText(id), QStringLiteral("100"));
        EXPECT_EQ(sent.back(), id == IDC_FAN_H ? "$49;100*" : "$48;100*");
        sent.clear();
        if (id == IDC_FAN_H)
            answer(Code::SetFanH, "100");
        else
            answer(Code::SetFanL, "100");
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(slowPolling());
    }
}

struct SwitchCase
{
    int checkId;
    const char* onFrame;
    const char* offFrame;
    const char* onZh;
    const char* onEn;
    const char* offZh;
    const char* offEn;
};

TEST_F(Setters, SwitchSettersSendTheFrameOfTheNewStateWithItsPrompt)
{
    const SwitchCase cases[] = {
        {IDC_EXT_PRR, "$32;1*", "$32;0*", "选择外部频率", "Select EXT.PRR", "选择内部频率", "Select INT.PRR"},
        {IDC_PIN9, "$52;1*", "$52;0*", "使用PIN9", "PIN9 Enable", "取消PIN9", "PIN9 Disable"},
        {IDC_PIN23, "$53;1*", "$53;0*", "使用PIN23", "PIN23 Enable", "取消PIN23", "PIN23 Disable"},
    };
    for (const SwitchCase& c : cases) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.onFrame) + (english ? " en" : " zh"));
            setEnglish(english);
            // Unchecked first, so the first click checks the box and sends the on frame.
            dlg->setCheckState(c.checkId, 0);
            sent.clear();
            click(c.checkId);
            EXPECT_EQ(sent, std::vector<std::string>{c.onFrame});
            EXPECT_EQ(operatePrompt(), QString::fromUtf8(english ? c.onEn : c.onZh));
            EXPECT_EQ(feedbackPrompt(), QStringLiteral("..."));
            click(c.checkId);
            EXPECT_EQ(sent, (std::vector<std::string>{c.onFrame, c.offFrame}));
            EXPECT_EQ(operatePrompt(), QString::fromUtf8(english ? c.offEn : c.offZh));
            EXPECT_EQ(dlg->m_bUserCommand, 1);
            EXPECT_TRUE(pollingStopped());
        }
    }
}

TEST_F(Setters, GuideCaptionsAreEnglishInBothLanguagesAndThePromptFollowsTheLanguage)
{
    // The caption is checked as it stands before any click; the first click replaces it.
    EXPECT_EQ(dlg->itemText(IDC_GUIDE), QStringLiteral("Gudie_ON"));
    struct Step
    {
        bool english;
        const char* frame;
        const char* caption;
        const char* prompt;
    };
    // The caption names the next action in English for both languages. The English prompt names
    // the action just done, so after turning on it reads "Guide ON" while the caption reads "Guide
    // OFF".
    const Step steps[] = {
        {false, "$45;1*", "Guide OFF", "开红光"},
        {false, "$45;0*", "Guide ON", "红光关"},
        {true, "$45;1*", "Guide OFF", "Guide ON"},
        {true, "$45;0*", "Guide ON", "Guide OFF"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.frame);
        setEnglish(step.english);
        sent.clear();
        click(IDC_GUIDE);
        EXPECT_EQ(sent, std::vector<std::string>{step.frame});
        EXPECT_EQ(dlg->itemText(IDC_GUIDE), QString::fromUtf8(step.caption));
        EXPECT_EQ(operatePrompt(), QString::fromUtf8(step.prompt));
        EXPECT_EQ(feedbackPrompt(), QStringLiteral("..."));
    }
}

TEST_F(Setters, ClearAlarmsSendsItsFrameWithTheSamePromptInBothLanguages)
{
    for (const bool english : {false, true}) {
        setEnglish(english);
        sent.clear();
        click(IDC_CLEAR_ALARMS);
        // The frame carries an empty payload between ";" and "*".
        EXPECT_EQ(sent, std::vector<std::string>{"$44;*"});
        EXPECT_EQ(operatePrompt(), QStringLiteral("清空报警次数"));
        EXPECT_EQ(feedbackPrompt(), QStringLiteral("..."));
        EXPECT_TRUE(pollingStopped());
    }
}

TEST_F(Setters, TextThatWouldSplitTheFrameIsNotSent)
{
    // Every frame starts with "$" and ends with "*", so text holding either is refused: nothing is
    // sent, the flag stays 0, fast polling runs on and the prompt tells why.
    for (const char* text : {"AB$12", "7*", "$"}) {
        SCOPED_TRACE(text);
        goOnline();
        dlg->m_bUserCommand = 0;
        sent.clear();
        dlg->setItemText(IDC_SN, QString::fromUtf8(text));
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(dlg->m_bUserCommand, 0);
        EXPECT_EQ(pollPeriod(), protocol::kFastPollMs);
        EXPECT_EQ(operatePrompt(), QStringLiteral("未发送：文本中不能有 $ 或 *"));
    }
}

// A control that the event table does not name is routed by its binding row: each row is found
// by the event its control sends (a check box's click, an edit's change) and by nothing else.
TEST_F(Setters, EveryBindingIsFoundByTheEventItsControlSendsAndOnlyByThat)
{
    // Every binding's control must be a check box or an edit; its kind picks the event. sentBy
    // must return that very row for the right event, compared by address, and nullptr for the
    // other.
    for (const panel::SetterBinding& binding : panel::setterBindings()) {
        SCOPED_TRACE(binding.controlId);
        const bool checkBox = button(binding.controlId) != nullptr;
        ASSERT_TRUE(checkBox || edit(binding.controlId) != nullptr);
        const fw::EventKind sends = checkBox ? fw::EventKind::Clicked : fw::EventKind::Changed;
        const fw::EventKind other = checkBox ? fw::EventKind::Changed : fw::EventKind::Clicked;
        EXPECT_EQ(panel::sentBy(sends, binding.controlId), &binding);
        EXPECT_EQ(panel::sentBy(other, binding.controlId), nullptr);
    }
    // Controls without a binding, and id 0, find no row.
    for (const int unbound : {IDC_CONNECT, IDC_LANGUAGE, 0})
        EXPECT_EQ(panel::sentBy(fw::EventKind::Clicked, unbound), nullptr) << unbound;
}

} // namespace
