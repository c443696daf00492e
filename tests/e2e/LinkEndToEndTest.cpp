// The panel, the real port object on a pseudo-terminal and the laser simulator at the far end,
// on real time: the panel's own timers too. Every wait is bounded; what the timers do is
// checked by counting polls over a window, never by the length of one interval.
#include "LaserSim.h"

#include "fw/testing/ScriptedMessageBoxes.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/LinkTimers.h"
#include "protocol/StatusChainGate.h"
#include "res/resource.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::waitFor;

class LinkEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.error().toStdString();
        qputenv("TRELMO_COM1", sim.ptyPath().toLocal8Bit());
        dlg = std::make_unique<panel::CTrelmoDlg>(fw::systemClock(), boxes);
        dlg->m_port.setSendObserver([this](std::string_view frame) { sent.emplace_back(frame); });
        dlg->create();
    }

    void TearDown() override
    {
        dlg.reset();
        sim.stop();
        qunsetenv("TRELMO_COM1");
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
        return std::count(sent.begin(), sent.end(), frame);
    }

    LaserSim sim;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
    std::vector<std::string> sent;
};

TEST_F(LinkEndToEnd, ConnectReadsTheLaserOutAndPollsItsStatus)
{
    QElapsedTimer window; // from the click, before the start timer was set
    window.start();
    connectAndRead();
    EXPECT_FALSE(dlg->itemText(IDC_SN).isEmpty());
    EXPECT_TRUE(dlg->itemText(IDC_FIRMWARE).startsWith(QStringLiteral("11;")));
    EXPECT_TRUE(dlg->isItemEnabled(IDC_DEF_SIMMER));

    // A few seconds of polling: every poll runs the whole status chain.
    ASSERT_TRUE(waitFor([&] { return count("$12;*") >= 4 && count("$37;*") >= 4; }, 15s));
    for (const char* query : {"$13;*", "$14;*", "$15;*", "$16;*", "$17;*", "$18;*", "$20;*", "$37;*"})
        EXPECT_GE(count(query), 4) << query;
    // Polls follow the poll timer, never faster: the first comes one start delay and one poll
    // period after the click at the earliest, each further one a period later. Counted over the
    // whole window, so a late tick (which the next one makes up for) is no failure.
    const qint64 windowMs = window.elapsed() + 1; // the timer counts whole milliseconds
    const long mostPolls = (windowMs - protocol::kStartDelayMs) / protocol::kFastPollMs;
    EXPECT_LE(count("$12;*"), mostPolls) << "in " << windowMs << " ms";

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
    ASSERT_TRUE(sim.command(QStringLiteral("silent"))) << sim.error().toStdString();
    const long pollsBefore = count("$12;*");
    ASSERT_TRUE(waitFor([&] { return dlg->m_bConnected == 0; }, 10s));
    // Two watchdog periods at most after the last reply. Counted in the panel's own polls, which
    // a loaded machine slows down together with the watchdog: 2 x 800 ms hold at most four polls
    // of 500 ms.
    constexpr long kMostPollsIntoTheSilence = 2 * protocol::kFastWatchdogMs / protocol::kFastPollMs + 1;
    EXPECT_LE(count("$12;*") - pollsBefore, kMostPollsIntoTheSilence);
    EXPECT_EQ(dlg->itemText(IDC_FEEDBACK_PROMPT), QStringLiteral("GUI关闭"));
    EXPECT_EQ(count("$30;0*"), 1);
    EXPECT_EQ(boxes.count(), 0u);
}

// A laser that answers each request 100 ms late: a status chain of nine takes longer than the
// poll period. The simulator's trace shows what it was asked and when it answered: a status
// request never waits beside another (no queue builds up), and the chains go on.
class SlowLaserEndToEnd : public LinkEndToEnd
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start({QStringLiteral("--trace"), QStringLiteral("--delay=100")}))
            << sim.error().toStdString();
        qputenv("TRELMO_COM1", sim.ptyPath().toLocal8Bit());
        dlg = std::make_unique<panel::CTrelmoDlg>(fw::systemClock(), boxes);
        dlg->m_port.setSendObserver([this](std::string_view frame) { sent.emplace_back(frame); });
        dlg->create();
    }
};

TEST_F(SlowLaserEndToEnd, NoStatusRequestWaitsBehindAnother)
{
    connectAndRead();
    ASSERT_TRUE(waitFor([&] { return count("$37;*") >= 4; }, 30s)) << count("$37;*") << " chains";
    int awaited = 0;
    int mostAwaited = 0;
    for (const QString& line : sim.log().split(u'\n')) {
        const qsizetype request = line.indexOf(QStringLiteral("<- $"));
        const qsizetype reply = line.indexOf(QStringLiteral("-> $"));
        const qsizetype at = request >= 0 ? request : reply;
        if (at < 0 || line.size() < at + 6)
            continue;
        const int code = line.mid(at + 4, 2).toInt();
        if (!protocol::answersStatusChain(code))
            continue;
        awaited += request >= 0 ? 1 : -1;
        mostAwaited = std::max(mostAwaited, awaited);
    }
    EXPECT_EQ(mostAwaited, 1) << sim.log().toStdString();
    EXPECT_EQ(dlg->m_bConnected, 1);
    EXPECT_EQ(count("$30;0*"), 0);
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
