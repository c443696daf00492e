// What the panel remembers between runs: the port of the last successful connect (a typed
// device included) and the language, back after a restart; `trelmo --reset-settings` forgets
// both; a TRELMO_COMn setting wins over the remembered port. Each "run" is a panel built and
// destroyed in this process; the program itself forgets, on the same settings file.
#include "config/RememberedChoices.h"
#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"
#include "support/ProgramRun.h"
#include "support/PseudoTerminal.h"
#include "support/TestSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class RememberedChoicesTest : public ::testing::Test
{
protected:
    // Starts the program's panel as a fresh run would.
    void start()
    {
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        dlg->create();
        QApplication::processEvents();
    }
    void quit() { dlg.reset(); }

    QComboBox& selector() const { return *qobject_cast<QComboBox*>(dlg->item(IDC_PORT)); }
    void click(int id) const { qobject_cast<QAbstractButton*>(dlg->item(id))->click(); }
    void typePort(const std::string& device) const
    {
        selector().lineEdit()->selectAll();
        QTest::keyClicks(selector().lineEdit(), QString::fromStdString(device));
    }

    // The panel shows a first start: COM1 and Chinese captions.
    void expectFirstStart() const
    {
        EXPECT_EQ(selector().currentIndex(), 0);
        EXPECT_EQ(selector().currentText(), QStringLiteral("COM1"));
        EXPECT_EQ(dlg->m_bEnglish, 0);
        EXPECT_EQ(dlg->itemText(IDC_CONNECT), QStringLiteral("连接"));
    }

    testing_support::PseudoTerminal pty;
    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
};

TEST_F(RememberedChoicesTest, TypedPortAndLanguageComeBackAndResetSettingsForgetsThem)
{
    ASSERT_TRUE(pty.isOpen());
    start();
    expectFirstStart();
    typePort(pty.path());
    click(IDC_CONNECT);
    ASSERT_EQ(dlg->m_bPortOpen, 1) << "the pseudo-terminal did not open";
    click(IDC_LANGUAGE);
    ASSERT_EQ(dlg->m_bEnglish, 1);
    quit();

    start();
    EXPECT_EQ(selector().currentText().toStdString(), pty.path());
    EXPECT_EQ(dlg->m_bEnglish, 1);
    EXPECT_EQ(dlg->itemText(IDC_CONNECT), QStringLiteral("Connect"));
    EXPECT_EQ(dlg->itemIconId(IDC_LANGUAGE), IDI_CHINESE) << "the button offers the other language";
    click(IDC_CONNECT); // the remembered device is what opens
    EXPECT_EQ(dlg->m_bPortOpen, 1);
    quit();

    // The program itself forgets, in the file the panel wrote (XDG_CONFIG_HOME of the tests).
    const testing_support::ProgramRun reset =
        testing_support::runProgram(QStringLiteral(TRELMO_PROGRAM), {QStringLiteral("--reset-settings")});
    ASSERT_EQ(reset.exitCode, 0) << reset.err.toStdString();
    EXPECT_TRUE(reset.out.contains(testing_support::settingsFolder())) << reset.out.toStdString();

    start();
    expectFirstStart();
}

TEST_F(RememberedChoicesTest, OnlyASuccessfulConnectIsRemembered)
{
    start();
    typePort("/dev/trelmo-no-such-port");
    click(IDC_CONNECT);
    ASSERT_EQ(dlg->m_bPortOpen, 0);
    EXPECT_FALSE(config::port().has_value());
    quit();

    qputenv("TRELMO_COM3", QByteArray::fromStdString(pty.path()));
    start();
    selector().setCurrentIndex(2);
    click(IDC_CONNECT);
    ASSERT_EQ(dlg->m_bPortOpen, 1);
    EXPECT_EQ(config::port(), std::optional<std::string>("COM3")) << "a COM number, not its device";
    quit();
    qunsetenv("TRELMO_COM3");

    start();
    EXPECT_EQ(selector().currentText(), QStringLiteral("COM3"));
}

TEST_F(RememberedChoicesTest, PortSettingWinsOverTheRememberedPort)
{
    config::rememberPort("/dev/ttyUSB7");
    qputenv("TRELMO_COM2", QByteArray::fromStdString(pty.path()));
    start();
    EXPECT_EQ(selector().currentText(), QStringLiteral("COM2"));
    click(IDC_CONNECT);
    EXPECT_EQ(dlg->m_bPortOpen, 1) << "COM2 opens what TRELMO_COM2 names";
    quit();
    qunsetenv("TRELMO_COM2");
}

} // namespace
