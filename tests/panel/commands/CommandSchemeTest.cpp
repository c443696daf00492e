// What every operator command shares: nothing without an open port, the pause while a reply is
// arriving, and the watch that resumes polling when a command's reply does not come.
#include "CommandFixture.h"

#include <QAbstractButton>
#include <QSignalBlocker>

#include <functional>

namespace {

using CommandScheme = CommandFixture;
using panel::CTrelmoDlg;

// Enables the control before clicking, because a QAbstractButton ignores click() while disabled
// and the action would then send nothing and prove nothing.
void click(CTrelmoDlg& dlg, int id)
{
    dlg.enableItem(id, true);
    qobject_cast<QAbstractButton*>(dlg.item(id))->click();
}

// Types `text` into an edit that held something else before.
void type(CTrelmoDlg& dlg, int id, const char* text)
{
    // The edit is enabled and cleared under a QSignalBlocker, so the empty text never reaches the
    // edit's setter. The set that follows is then always a change from empty text, whatever the
    // edit held before, and the setter runs once with the new value.
    dlg.enableItem(id, true);
    {
        const QSignalBlocker blocker(dlg.item(id));
        dlg.setItemText(id, QString());
    }
    dlg.setItemText(id, QString::fromUtf8(text));
}

// A named step for the loops below; the name goes into SCOPED_TRACE so that a failure tells which
// command broke.
struct Action
{
    const char* name;
    std::function<void(CTrelmoDlg&)> run;
};

// One action of each kind of operator command.
std::vector<Action> everyKindOfCommand()
{
    // Fourteen actions, one per kind of command: edits are typed, buttons are clicked, and save
    // mode is called directly as a handler. Tests that need the command's own frame or reply skip
    // "update params".
    return {
        {"power", [](CTrelmoDlg& d) { type(d, IDC_POWER, "55"); }},
        {"pulse width", [](CTrelmoDlg& d) { type(d, IDC_PULSE_WIDTH, "9"); }},
        {"default simmer", [](CTrelmoDlg& d) { type(d, IDC_DEF_SIMMER, "33"); }},
        {"fan", [](CTrelmoDlg& d) { type(d, IDC_FAN_L, "31"); }},
        {"serial number", [](CTrelmoDlg& d) { type(d, IDC_SN, "Z9"); }},
        {"ext prr", [](CTrelmoDlg& d) { click(d, IDC_EXT_PRR); }},
        {"pin9", [](CTrelmoDlg& d) { click(d, IDC_PIN9); }},
        {"guide", [](CTrelmoDlg& d) { click(d, IDC_GUIDE); }},
        {"clear alarms", [](CTrelmoDlg& d) { click(d, IDC_CLEAR_ALARMS); }},
        {"gui power", [](CTrelmoDlg& d) { click(d, IDC_GUI_POWER); }},
        {"select all", [](CTrelmoDlg& d) { click(d, IDC_SELECT_ALL); }},
        {"save mode", [](CTrelmoDlg& d) { d.OnSaveMode(); }},
        {"laser switch", [](CTrelmoDlg& d) { click(d, IDC_LASER_SWITCH); }},
        {"update params", [](CTrelmoDlg& d) { click(d, IDC_UPDATE_PARAMS); }},
    };
}

TEST_F(CommandScheme, WithoutAnOpenPortNoCommandSendsOrLeavesAFlag)
{
    // Each round goes offline again and records the four check boxes and the guide caption, so the
    // action must leave them exactly as they were. The feedback prompt is set to "idle" so that
    // any write to it shows.
    for (const Action& action : everyKindOfCommand()) {
        SCOPED_TRACE(action.name);
        goOffline();
        const int checksBefore[] = {dlg->checkState(IDC_EXT_PRR), dlg->checkState(IDC_PIN9),
                                    dlg->checkState(IDC_GUI_POWER), dlg->checkState(IDC_SELECT_ALL)};
        const QString guideBefore = dlg->itemText(IDC_GUIDE);
        dlg->setItemText(IDC_FEEDBACK_PROMPT, QStringLiteral("idle"));
        sent.clear();

        action.run(*dlg);

        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(dlg->m_bUserCommand, 0);
        // No timer may start either: an offline command must neither arm the reply watch nor stop
        // and restart polling.
        EXPECT_EQ(clock.runningTimers(), 0u);
        EXPECT_EQ(feedbackPrompt(), QStringLiteral("idle"));
        EXPECT_EQ(dlg->m_bLaserOn, 0);
        EXPECT_EQ(dlg->m_bGuideOn, 0);
        EXPECT_EQ(dlg->itemText(IDC_GUIDE), guideBefore);
        const int checksAfter[] = {dlg->checkState(IDC_EXT_PRR), dlg->checkState(IDC_PIN9),
                                   dlg->checkState(IDC_GUI_POWER), dlg->checkState(IDC_SELECT_ALL)};
        EXPECT_TRUE(std::equal(std::begin(checksBefore), std::end(checksBefore), std::begin(checksAfter)))
            << "no box shows a state the laser was not told";
    }
}

TEST_F(CommandScheme, EveryCommandSendsOneFrameAndPausesOnlyWhileAReplyIsArriving)
{
    // Every command runs once with m_bFrameOpen clear and once with it set. Only the set case may
    // add a pause, exactly one, and the clock must record it as 200.
    for (const bool frameOpen : {false, true}) {
        for (const Action& action : everyKindOfCommand()) {
            if (std::string_view(action.name) == "update params")
                continue; // its frame is composed by the link; see ServiceAreaTest
            SCOPED_TRACE(std::string(action.name) + (frameOpen ? " frame open" : ""));
            goOnline();
            dlg->m_bFrameOpen = frameOpen ? 1 : 0;
            const std::size_t pausesBefore = clock.pauses().size();
            sent.clear();
            action.run(*dlg);
            EXPECT_EQ(sent.size(), 1u);
            EXPECT_EQ(clock.pauses().size() - pausesBefore, frameOpen ? 1u : 0u);
            if (frameOpen) {
                EXPECT_EQ(clock.pauses().back(), 200);
            }
        }
    }
}

TEST_F(CommandScheme, AReplyCompletedDuringThePauseDoesNotReleaseTheNewCommand)
{
    // With the frame open the command pauses first, and the hook below runs inside that pause, as
    // a reply to an earlier command arriving meanwhile.
    dlg->m_bFrameOpen = 1;
    // An earlier pulse-width change is confirmed while the new command waits for the open frame.
    clock.setPauseHook([this](int) {
        dlg->m_bFrameOpen = 0;
        answer(protocol::Code::SetPulseWidth, "200");
    });
    // After the pause the pin23 frame still goes out. m_bUserCommand and the stopped polling now
    // belong to it, so the pulse-width confirmation during the pause must not clear them.
    click(*dlg, IDC_PIN23);
    EXPECT_EQ(sent, std::vector<std::string>{"$53;1*"});
    EXPECT_EQ(dlg->m_bUserCommand, 1);
    EXPECT_TRUE(pollingStopped());
}

TEST_F(CommandScheme, AnUnansweredCommandResumesSlowPollingAfterTheSlowWatchdogPeriod)
{
    for (const Action& action : everyKindOfCommand()) {
        if (std::string_view(action.name) == "update params")
            continue;
        SCOPED_TRACE(action.name);
        goOnline();
        action.run(*dlg);
        ASSERT_TRUE(pollingStopped());
        // One unit short of kSlowWatchdogMs the command still holds the link; the final unit tips
        // it over, so the boundary of the watch is exact.
        clock.advance(protocol::kSlowWatchdogMs - 1);
        EXPECT_TRUE(pollingStopped());
        EXPECT_EQ(dlg->m_bUserCommand, 1);
        clock.advance(1);
        EXPECT_TRUE(slowPolling());
        EXPECT_EQ(dlg->m_bUserCommand, 0);
    }
}

TEST_F(CommandScheme, TheWatchRestartsWithEveryResendAndStopsWithTheConfirmation)
{
    dlg->enableItem(IDC_PULSE_WIDTH, true);
    dlg->setItemText(IDC_PULSE_WIDTH, QStringLiteral("9"));
    // Setting the text sent the pulse-width frame, and 2000 pass with no reply. The mismatch "8"
    // resends, and the next 2000 count from that resend, so polling is still stopped at a total of
    // 4000.
    clock.advance(2000);
    answer(protocol::Code::SetPulseWidth, "8"); // mismatch: resent, the wait starts afresh
    clock.advance(2000);
    EXPECT_TRUE(pollingStopped());
    answer(protocol::Code::SetPulseWidth, "9");
    // The matching echo both resumes slow polling and kills the watch's reply timer, so the watch
    // cannot fire later.
    EXPECT_TRUE(slowPolling());
    EXPECT_FALSE(clock.isRunning(&dlg->m_commandWatch, panel::CommandWatch::kReplyTimer));
}

TEST_F(CommandScheme, TheWatchDoesNothingAfterADisconnect)
{
    click(*dlg, IDC_PIN9);
    // Going offline while the pin9 command waits must leave no timer that fires later; a full
    // watchdog period passes to prove it.
    goOffline();
    clock.advance(protocol::kSlowWatchdogMs);
    EXPECT_EQ(clock.runningTimers(), 0u);
}

} // namespace
