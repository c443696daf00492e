// What the operator does at the ends of a session, against the simulator on a pseudo-terminal:
// closing the window or ending the program while connected tells the laser emission off and
// releases the port with its lock; a laser that keeps echoing another value gives one failure
// box and polling runs on. Timers run on virtual time where the panel runs in this process.
#include "LaserSim.h"

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/LinkTimers.h"
#include "res/resource.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace std::chrono_literals;
using testing_support::waitFor;

// Whether a lock file names `device` (Qt's serial port takes "LCK..<name>" in the first lock
// directory it may write, the name with its slashes turned into underscores).
bool lockFileExists(const QString& device)
{
    QString name = device;
    if (name.startsWith(QStringLiteral("/dev/")))
        name = name.mid(5);
    name.replace(u'/', u'_');
    for (const QString& dir : {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"), QDir::tempPath()}) {
        if (QFileInfo::exists(dir + QStringLiteral("/LCK..") + name))
            return true;
    }
    return false;
}

class OperatorEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start({QStringLiteral("--trace")})) << sim.error().toStdString();
        ::setenv("TRELMO_COM1", sim.ptyPath().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        dlg.reset();
        sim.stop();
        ::unsetenv("TRELMO_COM1");
    }

    void createPanel()
    {
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        dlg->create();
    }
    void connectAndRead()
    {
        qobject_cast<QAbstractButton*>(dlg->item(IDC_CONNECT))->click();
        ASSERT_EQ(dlg->m_bPortOpen, 1);
        ASSERT_TRUE(waitFor(
            [&] { return dlg->itemText(IDC_FEEDBACK_PROMPT) == QStringLiteral("GUI初始化完成"); }, 15s));
        clock.advance(protocol::kStartDelayMs); // polling starts
    }
    // How often the simulator has received `frame`.
    [[nodiscard]] int received(const QString& frame) const
    {
        return int(sim.log().count(QStringLiteral("<- ") + frame));
    }

    LaserSim sim;
    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
};

TEST_F(OperatorEndToEnd, ClosingTheWindowWhileConnectedSwitchesEmissionOffAndReleasesThePort)
{
    createPanel();
    connectAndRead();
    ASSERT_TRUE(lockFileExists(sim.ptyPath())) << "the open port holds its lock";
    ASSERT_EQ(received(QStringLiteral("$30;0*")), 0);

    dlg->close(); // what the window manager's close, Alt+F4 and the system menu's Close do

    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_FALSE(lockFileExists(sim.ptyPath()));
    EXPECT_TRUE(waitFor([&] { return received(QStringLiteral("$30;0*")) == 1; }, 5s))
        << sim.log().toStdString();
}

TEST_F(OperatorEndToEnd, TerminatingTheProgramWhileConnectedSwitchesEmissionOffAndReleasesThePort)
{
    QProcess panel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TRELMO_COM1"), sim.ptyPath());
    environment.insert(QStringLiteral("TRELMO_CONNECT_AT_START"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    panel.setProcessEnvironment(environment);
    panel.start(QStringLiteral(TRELMO_APP_PROGRAM), {});
    ASSERT_TRUE(panel.waitForStarted(10000));
    // Connected and reading out.
    ASSERT_TRUE(waitFor([&] { return received(QStringLiteral("$88;*")) == 1; }, 20s))
        << sim.log().toStdString();
    ASSERT_TRUE(lockFileExists(sim.ptyPath()));

    panel.terminate(); // SIGTERM
    ASSERT_TRUE(panel.waitForFinished(20000));
    EXPECT_EQ(panel.exitStatus(), QProcess::NormalExit) << panel.readAllStandardError().toStdString();
    EXPECT_EQ(panel.exitCode(), 0);
    EXPECT_FALSE(lockFileExists(sim.ptyPath()));
    EXPECT_TRUE(waitFor([&] { return received(QStringLiteral("$30;0*")) == 1; }, 5s))
        << sim.log().toStdString();
}

TEST_F(OperatorEndToEnd, AnEchoThatNeverMatchesGivesOneFailureBoxThenPolling)
{
    createPanel();
    connectAndRead();
    ASSERT_TRUE(sim.command(QStringLiteral("wrong 29 always 777"))) << sim.error().toStdString();
    dlg->enableItem(IDC_PULSE_WIDTH, true);
    dlg->setItemText(IDC_PULSE_WIDTH, QStringLiteral("8"));

    ASSERT_TRUE(waitFor([&] { return boxes.count() == 1; }, 10s));
    // The frame and its three new sends, each echoed wrongly; the last echo comes after the box
    // and is only shown.
    ASSERT_TRUE(waitFor([&] { return sim.log().count(QStringLiteral("-> $29;777*")) == 4; }, 5s))
        << sim.log().toStdString();
    waitFor([&] { return dlg->itemText(IDC_FEEDBACK_PROMPT) == QStringLiteral("777"); }, 5s);
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("设置脉宽失败"));
    EXPECT_EQ(received(QStringLiteral("$29;8*")), 4);
    EXPECT_EQ(dlg->itemText(IDC_FEEDBACK_PROMPT), QStringLiteral("777"));

    // Polling runs on with its slow period, and the command is not sent again.
    const int polls = received(QStringLiteral("$12;*"));
    clock.advance(protocol::kSlowPollMs);
    EXPECT_TRUE(waitFor([&] { return received(QStringLiteral("$12;*")) == polls + 1; }, 5s));
    EXPECT_EQ(received(QStringLiteral("$29;8*")), 4);
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(dlg->m_bConnected, 1);
}

} // namespace
