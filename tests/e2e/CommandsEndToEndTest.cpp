// Operator commands end to end: the panel on real widgets, the real port object on a pseudo-
// terminal and the laser simulator at the far end. Bytes travel on real time; the panel's own
// timers (start, poll, watchdog, reply watch) run on a clock the test moves, so a check that
// polling goes on after a command costs two status chains, not two 1800 ms poll periods.
// Every wait is bounded.
#include "LaserSim.h"

#include "config/AccessCodes.h"
#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/DispatchTable.h"
#include "protocol/LinkTimers.h"
#include "res/resource.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalBlocker>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::waitFor;

const QString kWaiting = QStringLiteral("...");

class CommandsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.error().toStdString();
        qputenv("TRELMO_COM1", sim.ptyPath().toLocal8Bit());
        qputenv(config::kServiceCodeSetting, QByteArray("e2e-Svc,1"));
        qputenv(config::kCalibrationCodeSetting, QByteArray("8642"));
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        dlg->m_port.setSendObserver([this](std::string_view frame) { sent.emplace_back(frame); });
        // The pause before a command that meets a half-received reply lets the line run on, as
        // the program's pause does.
        clock.setPauseHook([this](int ms) {
            waitFor([&] { return dlg->m_bFrameOpen == 0; }, std::chrono::milliseconds(ms));
        });
        dlg->create();
    }

    void TearDown() override
    {
        dlg.reset();
        sim.stop();
        qunsetenv("TRELMO_COM1");
        qunsetenv(config::kServiceCodeSetting);
        qunsetenv(config::kCalibrationCodeSetting);
    }

    void click(int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(dlg->item(id));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }
    void type(int id, const char* text)
    {
        ASSERT_TRUE(dlg->isItemEnabled(id)) << id;
        {
            const QSignalBlocker blocker(dlg->item(id));
            dlg->setItemText(id, QString());
        }
        dlg->setItemText(id, QString::fromUtf8(text));
    }
    // Connects, waits for the end of the read-out and lets the start timer begin polling.
    void connectAndRead()
    {
        click(IDC_CONNECT);
        ASSERT_EQ(dlg->m_bPortOpen, 1);
        ASSERT_TRUE(waitFor([&] { return feedback() == QStringLiteral("GUI初始化完成"); }, 15s))
            << "feedback: " << feedback().toStdString();
        clock.advance(protocol::kStartDelayMs);
        ASSERT_TRUE(pollOnce());
    }
    // Makes a GUI-control box checked (sending and confirming the mode when it was not).
    void checkModeBox(int id)
    {
        if (dlg->checkState(id) == 0) {
            click(id);
            ASSERT_TRUE(settled());
        }
    }
    // The command sent last has its answer: nothing is pending any more.
    [[nodiscard]] bool settled()
    {
        return waitFor([&] { return dlg->m_bUserCommand == 0 && feedback() != kWaiting; }, 10s);
    }
    [[nodiscard]] QString feedback() const { return dlg->itemText(IDC_FEEDBACK_PROMPT); }
    [[nodiscard]] long count(const std::string& frame) const
    {
        return std::count(sent.begin(), sent.end(), frame);
    }
    // Moves the panel's clock tick by tick up to its next poll and waits until that poll's status
    // chain has run through to its last reply. A watchdog tick on the way trips exactly as it
    // would on real time if no reply had come since the one before.
    [[nodiscard]] bool pollOnce()
    {
        const long polls = count("$12;*");
        const long chainEnds = count("$37;*");
        while (count("$12;*") == polls)
            if (dlg->m_bConnected == 0 || !clock.advanceToNextTick())
                return false;
        return waitFor(
            [&] {
                return count("$37;*") > chainEnds && dlg->receiver().nNextStep == protocol::kStepIdle &&
                       dlg->m_bFrameOpen == 0;
            },
            10s);
    }
    [[nodiscard]] bool pollingRuns() { return pollOnce() && pollOnce(); }

    fw::VirtualClock clock;
    LaserSim sim;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
    std::vector<std::string> sent;
};

TEST_F(CommandsEndToEnd, OneCommandOfEachKindIsEchoedAndTheFeedbackShowsTheEcho)
{
    connectAndRead();
    checkModeBox(IDC_GUI_POWER);
    checkModeBox(IDC_GUI_PULSE_WIDTH);
    checkModeBox(IDC_GUI_PRR);
    checkModeBox(IDC_GUI_EMISSION);
    dlg->setItemText(IDC_ACCESS_CODE, QStringLiteral("e2e-Svc,1"));

    struct Case
    {
        const char* name;
        int id;
        const char* text; // typed into the edit; null: a click
        const char* frame;
        const char* feedback;
    };
    const Case cases[] = {
        {"power", IDC_POWER, "55", "$27;55*", "55"},
        {"prr", IDC_PRR, "60", "$28;60*", "60"},
        {"pulse width", IDC_PULSE_WIDTH, "77", "$29;77*", "77"},
        {"default pulse width", IDC_DEF_PULSE, "150", "$34;150*", "150"},
        {"serial number", IDC_SN, "TR-1", "$55;TR-1*", "TR-1"},
        {"external prr", IDC_EXT_PRR, nullptr, nullptr, nullptr},
        {"pin9", IDC_PIN9, nullptr, nullptr, nullptr},
        {"guide light", IDC_GUIDE, nullptr, "$45;1*", "Guide ON"},
        {"clear alarms", IDC_CLEAR_ALARMS, nullptr, "$44;*", "报警已清零"},
        {"emission on", IDC_LASER_SWITCH, nullptr, "$30;1*", "1"},
        {"emission off", IDC_LASER_SWITCH, nullptr, "$30;0*", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = sent.size();
        if (c.text)
            type(c.id, c.text);
        else
            click(c.id);
        ASSERT_GT(sent.size(), before);
        // A check box sends the frame of its new state and is confirmed with "1" or "0".
        const std::string state = dlg->checkState(c.id) ? "1" : "0";
        const std::string frame = c.frame ? c.frame : sent[before];
        EXPECT_EQ(sent[before], frame);
        ASSERT_TRUE(settled()) << feedback().toStdString();
        EXPECT_EQ(feedback(), c.feedback ? QString::fromUtf8(c.feedback) : QString::fromStdString(state));
        EXPECT_TRUE(pollingRuns());
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(CommandsEndToEnd, EmissionMakesTheLaserRefuseAPulseWidthAndPollingCarriesOn)
{
    connectAndRead();
    checkModeBox(IDC_GUI_PULSE_WIDTH);
    if (dlg->checkState(IDC_GUI_EMISSION)) {
        click(IDC_GUI_EMISSION); // emission from the external interface
        ASSERT_TRUE(settled());
    }
    ASSERT_TRUE(sim.command(QStringLiteral("set emission 1"))) << sim.error().toStdString();
    boxes.clear();
    type(IDC_PULSE_WIDTH, "12");
    ASSERT_TRUE(waitFor([&] { return boxes.count() >= 1; }, 10s));
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("请不要在开光时进行参数设置"));
    EXPECT_EQ(feedback(), kWaiting);
    EXPECT_TRUE(pollingRuns()) << "the link is watched and polled after a refusal";
    EXPECT_EQ(dlg->m_bConnected, 1);
    EXPECT_EQ(count("$29;12*"), 1) << "a refusal is not answered with a resend";
}

TEST_F(CommandsEndToEnd, AWrongEchoThreeTimesShowsTheFailureBoxAndTheFourthSendIsConfirmed)
{
    connectAndRead();
    checkModeBox(IDC_GUI_PULSE_WIDTH);
    ASSERT_TRUE(sim.command(QStringLiteral("wrong 29 3"))) << sim.error().toStdString();
    boxes.clear();
    type(IDC_PULSE_WIDTH, "66");
    ASSERT_TRUE(waitFor([&] { return feedback() == QStringLiteral("66"); }, 15s)) << feedback().toStdString();
    EXPECT_EQ(count("$29;66*"), 4) << "the first send and three resends";
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("设置脉宽失败"));
    EXPECT_TRUE(pollingRuns());
}

TEST_F(CommandsEndToEnd, TheServiceWriteIsConfirmedAndTheLaserHoldsTheNewValues)
{
    connectAndRead();
    type(IDC_ACCESS_CODE, "e2e-Svc,1");
    ASSERT_TRUE(dlg->isItemEnabled(IDC_UPDATE_PARAMS));
    type(IDC_PRE_SIMMER, "81");
    type(IDC_LASER_BIAS, "11");
    type(IDC_CUTOFF_19, "7");
    boxes.clear();
    click(IDC_UPDATE_PARAMS);
    ASSERT_TRUE(waitFor([&] { return boxes.count() >= 1; }, 10s));
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("系统参数设置成功"));
    const auto write =
        std::find_if(sent.begin(), sent.end(), [](const std::string& f) { return f.rfind("$66;", 0) == 0; });
    ASSERT_NE(write, sent.end());
    EXPECT_EQ(write->size(), 91u);
    EXPECT_TRUE(pollingRuns());

    // A new connection reads the laser out again: it holds what was written.
    click(IDC_CONNECT);
    ASSERT_TRUE(waitFor([&] { return dlg->m_bConnected == 0; }, 10s));
    dlg->setItemText(IDC_PRE_SIMMER, QStringLiteral("0"));
    connectAndRead();
    EXPECT_EQ(dlg->itemText(IDC_PRE_SIMMER), QStringLiteral("81"));
    EXPECT_EQ(dlg->itemText(IDC_LASER_BIAS), QStringLiteral("11"));
    EXPECT_EQ(dlg->itemText(IDC_CUTOFF_19), QStringLiteral("7"));
}

} // namespace
