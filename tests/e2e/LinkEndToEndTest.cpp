// The panel, the real port object on a pseudo-terminal and the laser simulator at the far end,
// on real time. Every wait is bounded; nothing is asserted about time spent sleeping.
#include "LaserSim.h"

#include "fw/ScriptedMessageBoxes.h"
#include "panel/CTrelmoDlg.h"
#include "panel/ReceiverState.h"
#include "res/resource.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::waitFor;

struct Sent
{
    std::string frame;
    qint64 atMs;
};

class LinkEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.error().toStdString();
        ::setenv("TRELMO_COM1", sim.ptyPath().toLocal8Bit().constData(), 1);
        receiver::resetState();
        dlg = std::make_unique<CTrelmoDlg>(fw::systemClock(), boxes);
        dlg->m_port.setSendObserver([this](std::string_view frame) {
            sent.push_back({std::string(frame), elapsed.elapsed()});
        });
        dlg->create();
        elapsed.start();
    }

    void TearDown() override
    {
        dlg.reset();
        sim.stop();
        ::unsetenv("TRELMO_COM1");
    }

    void clickConnect()
    {
        auto* button = qobject_cast<QAbstractButton*>(dlg->item(IDC_CONNECT));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // Connects and waits for the end of the read-out.
    void connectAndRead()
    {
        clickConnect();
        ASSERT_EQ(dlg->m_bPortOpen, 1);
        ASSERT_TRUE(waitFor(
            [&] { return dlg->itemText(IDC_FEEDBACK_PROMPT) == QStringLiteral("GUI初始化完成"); }, 15s))
            << "feedback: " << dlg->itemText(IDC_FEEDBACK_PROMPT).toStdString();
    }

    [[nodiscard]] long count(const std::string& frame) const
    {
        return std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.frame == frame; });
    }

    LaserSim sim;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<CTrelmoDlg> dlg;
    std::vector<Sent> sent;
    QElapsedTimer elapsed;
};

TEST_F(LinkEndToEnd, ConnectReadsTheLaserOutAndPollsItsStatus)
{
    connectAndRead();
    EXPECT_FALSE(dlg->itemText(IDC_SN).isEmpty());
    EXPECT_TRUE(dlg->itemText(IDC_FIRMWARE).startsWith(QStringLiteral("11;")));
    EXPECT_TRUE(dlg->isItemEnabled(IDC_DEF_SIMMER));

    // A few seconds of polling: every poll runs the whole status chain.
    const long pollsBefore = count("$12;*");
    ASSERT_TRUE(waitFor([&] { return count("$12;*") >= pollsBefore + 6 && count("$37;*") >= 6; }, 15s));
    for (const char* query : {"$13;*", "$14;*", "$15;*", "$16;*", "$17;*", "$18;*", "$20;*", "$37;*"})
        EXPECT_GE(count(query), 6) << query;
    // Polls follow the poll timer, never faster.
    std::vector<qint64> polls;
    for (const Sent& s : sent)
        if (s.frame == "$12;*")
            polls.push_back(s.atMs);
    for (std::size_t i = 1; i < polls.size(); ++i)
        EXPECT_GE(polls[i] - polls[i - 1], 450) << "poll " << i;

    for (int id :
         {IDC_LIVE_POWER, IDC_LIVE_PULSE_WIDTH, IDC_LIVE_PRR, IDC_LIVE_PUMP_TEMP, IDC_LIVE_BOARD_TEMP})
        EXPECT_FALSE(dlg->itemText(id).isEmpty()) << id;
    EXPECT_EQ(dlg->m_bConnected, 1);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LinkEndToEnd, SilentLaserPutsThePanelOfflineWithinTheWatchdogWindow)
{
    connectAndRead();
    ASSERT_TRUE(waitFor([&] { return count("$37;*") >= 1; }, 10s)); // polling runs
    QElapsedTimer silent;
    ASSERT_TRUE(sim.command(QStringLiteral("silent"))) << sim.error().toStdString();
    silent.start();
    ASSERT_TRUE(waitFor([&] { return dlg->m_bConnected == 0; }, 10s));
    // Two watchdog periods at most after the last reply, with room for a loaded machine.
    EXPECT_LE(silent.elapsed(), 2 * 800 + 1400);
    EXPECT_EQ(dlg->itemText(IDC_FEEDBACK_PROMPT), QStringLiteral("GUI关闭"));
    EXPECT_EQ(count("$30;0*"), 1);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LinkEndToEnd, HungUpLineGoesOfflineWithOneMessage)
{
    connectAndRead();
    ASSERT_TRUE(sim.command(QStringLiteral("hangup"))) << sim.error().toStdString();
    ASSERT_TRUE(waitFor([&] { return dlg->m_bConnected == 0; }, 10s));
    waitFor([] { return false; }, 500ms); // whatever else the dead line would report
    ASSERT_EQ(boxes.count(), 1u);         // the port's own report of the loss is left to the panel
    EXPECT_EQ(boxes.requests()[0].text, dlg->Text(res::Str::ConnectionLost));
    EXPECT_EQ(dlg->itemText(IDC_FEEDBACK_PROMPT), QStringLiteral("GUI关闭"));
    EXPECT_EQ(count("$88;*"), 1); // no second connect attempt
}

} // namespace
