// Connect, failed connect and disconnect: what the panel looks like and what goes to the line.
#include "LinkFixture.h"

#include "support/WaitFor.h"

#include <QAccessible>
#include <QComboBox>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace {

using namespace std::chrono_literals;

struct LanguageCase
{
    int english;
    const char* disconnect;
    const char* connect;
    const char* closed;
};

const LanguageCase kLanguages[] = {
    {0, "断开连接", "连接", "GUI关闭"},
    {1, "Disconnect", "Connect", "GUI closed"},
};

TEST_F(LinkFixture, ConnectOpensThePortAsksForTheBlockAndArmsTheStartTimer)
{
    for (const LanguageCase& language : kLanguages) {
        SCOPED_TRACE(language.english);
        dlg->m_bEnglish = language.english;
        sent.clear();
        connect();
        EXPECT_EQ(text(IDC_CONNECT), QString::fromUtf8(language.disconnect));
        EXPECT_EQ(iconOf(IDC_LASER_OFF_LAMP), IDI_GREEN);
        EXPECT_EQ(sent, std::vector<std::string>{"$88;*"});
        EXPECT_EQ(period(protocol::TIMER_START), protocol::kStartDelayMs);
        EXPECT_FALSE(running(protocol::TIMER_POLL));
        EXPECT_EQ(linkState(), protocol::LinkState::Starting);
        EXPECT_EQ(dlg->m_nPort, 1);
        EXPECT_EQ(boxes.count(), 0u);

        click(IDC_CONNECT);
        EXPECT_EQ(text(IDC_CONNECT), QString::fromUtf8(language.connect));
        EXPECT_EQ(text(IDC_FEEDBACK_PROMPT), QString::fromUtf8(language.closed));
    }
}

// The panel's accessible button with this name, searched the way a screen reader walks the tree.
QAccessibleInterface* buttonNamed(const panel::CTrelmoDlg& dlg, const QString& name)
{
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(const_cast<panel::CTrelmoDlg*>(&dlg));
    for (int i = 0; root && i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (child && child->role() == QAccessible::Button && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

// The pixels of `button` as drawn, against a button of the same place, font and kind that
// shows `caption`: how many of them differ.
qsizetype pixelsUnlike(QPushButton* button, const QString& caption)
{
    const QImage shown = button->grab().toImage();
    QPushButton twin(caption, button->parentWidget());
    twin.setGeometry(button->geometry());
    twin.setFont(button->font());
    twin.setAutoDefault(button->autoDefault());
    twin.setDefault(button->isDefault());
    const QImage drawn = twin.grab().toImage();
    if (drawn.size() != shown.size())
        return shown.width() * shown.height();
    qsizetype unlike = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            unlike += shown.pixel(x, y) != drawn.pixel(x, y) ? 1 : 0;
    }
    return unlike;
}

// Connect names what its next press does, also after the language was switched while
// connected: read by the name a screen reader finds and from the pixels on the screen.
TEST_F(LinkFixture, ConnectNamesItsNextPressAfterEveryLanguageSwitch)
{
    auto* button = qobject_cast<QPushButton*>(dlg->item(IDC_CONNECT));
    ASSERT_NE(button, nullptr);
    const auto expectCaption = [&](const LanguageCase& language, bool connected) {
        const QString next = QString::fromUtf8(connected ? language.disconnect : language.connect);
        const QString other = QString::fromUtf8(connected ? language.connect : language.disconnect);
        EXPECT_EQ(text(IDC_CONNECT).toStdString(), next.toStdString());
        EXPECT_EQ(pixelsUnlike(button, next), 0);
        EXPECT_GT(pixelsUnlike(button, other), 20);
        EXPECT_EQ(buttonNamed(*dlg, other), nullptr) << other.toStdString();
        QAccessibleInterface* named = buttonNamed(*dlg, next);
        ASSERT_NE(named, nullptr) << next.toStdString();
        EXPECT_EQ(named->object(), button);
    };
    connect();
    for (const LanguageCase& language : {kLanguages[1], kLanguages[0], kLanguages[1]}) {
        SCOPED_TRACE(language.connect);
        QTest::mouseClick(dlg->item(IDC_LANGUAGE), Qt::LeftButton);
        ASSERT_EQ(dlg->m_bEnglish, language.english);
        expectCaption(language, true);
    }
    // The press does what the caption said; offline, the switch keeps "Connect".
    pty.takeReceived();
    click(IDC_CONNECT);
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_NE(pty.takeReceived().find("$30;0*"), std::string::npos);
    for (const LanguageCase& language : {kLanguages[0], kLanguages[1]}) {
        SCOPED_TRACE(language.connect);
        QTest::mouseClick(dlg->item(IDC_LANGUAGE), Qt::LeftButton);
        ASSERT_EQ(dlg->m_bEnglish, language.english);
        expectCaption(language, false);
    }
}

TEST_F(LinkFixture, FailedConnectShowsOneBoxAndStaysIdleReadyToTryAgain)
{
    qputenv("TRELMO_COM1", QByteArray("/dev/trelmo-no-such-port"));
    click(IDC_CONNECT);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.requests()[0].text.startsWith(
        QStringLiteral("Can't establish connection .Check com port and derive\n\n")))
        << boxes.requests()[0].text.toStdString();
    EXPECT_EQ(boxes.requests()[0].buttons, fw::BoxButtons::Ok);
    EXPECT_EQ(text(IDC_CONNECT), QStringLiteral("连接"));
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_EQ(dlg->m_bPortOpen, 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(clock.runningTimers(), 0u);
    EXPECT_EQ(text(IDC_FEEDBACK_PROMPT), QStringLiteral("GUI关闭"));

    click(IDC_CONNECT); // the next press tries again
    EXPECT_EQ(boxes.count(), 2u);
    EXPECT_TRUE(sent.empty());
}

TEST_F(LinkFixture, DisconnectSwitchesEmissionOffAndRestoresTheOfflineLook)
{
    connectAndPoll();
    reply("12;255");
    dlg->m_bUserCommand = 1; // a command that never got its answer
    dlg->m_iconLaserOn.setIcon(dlg->m_hIconGreen);
    dlg->setItemText(IDC_POWER, QStringLiteral("70"));
    pty.takeReceived();
    sent.clear();

    click(IDC_CONNECT);

    // Emission off reached the line before the port closed, and nothing followed it.
    EXPECT_EQ(sent, std::vector<std::string>{"$30;0*"});
    EXPECT_NE(pty.takeReceived().find("$30;0*"), std::string::npos);
    EXPECT_FALSE(dlg->m_port.hasMonitorThread());
    EXPECT_EQ(dlg->m_bUserCommand, 0);
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_EQ(iconOf(IDC_LINK_LAMP), IDI_BIG_GRAY);
    EXPECT_EQ(iconOf(IDC_LASER_OFF_LAMP), IDI_GREEN);
    EXPECT_EQ(iconOf(IDC_LASER_ON_LAMP), IDI_GRAY);
    EXPECT_EQ(text(IDC_POWER), QStringLiteral("0"));
    EXPECT_EQ(text(IDC_PRR), QStringLiteral("50"));
    EXPECT_EQ(text(IDC_PULSE_WIDTH), QStringLiteral("200"));
    EXPECT_EQ(clock.runningTimers(), 0u);
    EXPECT_EQ(linkState(), protocol::LinkState::Offline);
    for (int id : {IDC_POWER, IDC_DEF_SIMMER, IDC_EXT_PRR, IDC_SN, IDC_PIN9})
        EXPECT_FALSE(dlg->isItemEnabled(id)) << id;
    EXPECT_TRUE(dlg->isItemEnabled(IDC_CONNECT));
    EXPECT_TRUE(dlg->isItemEnabled(IDC_PORT));
}

TEST_F(LinkFixture, EmissionOffIsWrittenEvenWhileTheMonitorThreadIsBusy)
{
    std::atomic<bool> slowWrites = false;
    dlg->m_port.setBeforeWriteHook([&] {
        if (slowWrites)
            QThread::msleep(150);
    });
    connectAndPoll();
    // Each write is held up on the monitor thread; the disconnect comes meanwhile.
    slowWrites = true;
    clock.advance(protocol::kFastPollMs); // poll: "$12;*" goes to the slot
    click(IDC_CONNECT);
    EXPECT_TRUE(pty.waitForReceived(1, 2s));
    EXPECT_NE(pty.takeReceived().find("$30;0*"), std::string::npos);
}

TEST_F(LinkFixture, EmissionOffIsWrittenRightAfterTheConnect)
{
    // The monitor thread may not have begun to run yet: the frame still reaches the line.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        pty.takeReceived();
        connect();
        click(IDC_CONNECT);
        EXPECT_TRUE(pty.waitForReceived(1, std::chrono::seconds(2)));
        EXPECT_NE(pty.takeReceived().find("$30;0*"), std::string::npos);
    }
}

TEST_F(LinkFixture, DisconnectWithinTheStartDelayStartsNoPolling)
{
    connect();
    clock.advance(protocol::kStartDelayMs - 200);
    click(IDC_CONNECT);
    sent.clear();
    clock.advance(10 * protocol::kSlowWatchdogMs);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(clock.runningTimers(), 0u);
}

TEST_F(LinkFixture, TicksAndClicksDuringTheReleaseDoNotReconnect)
{
    std::atomic<bool> slowWrites = false;
    dlg->m_port.setBeforeWriteHook([&] {
        if (slowWrites)
            QThread::msleep(100);
    });
    connectAndPoll();
    slowWrites = true;
    dlg->m_bReplySeen = 0;
    // Queued now, dispatched by the release's wait: a watchdog tick and a second press.
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            dlg->timerTicked(protocol::TIMER_WATCHDOG);
            click(IDC_CONNECT);
        },
        Qt::QueuedConnection);
    click(IDC_CONNECT);
    QApplication::processEvents();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_FALSE(dlg->m_port.hasMonitorThread());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "$88;*"), 0); // no new connection
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LinkFixture, LostDeviceGoesOfflineWithOneMessage)
{
    connectAndPoll();
    pty.closeFarEnd();
    ASSERT_TRUE(testing_support::waitFor([&] { return dlg->m_bConnected == 0; }, 5s));
    // Whatever else the dead line reports afterwards, there is one message and no new attempt.
    testing_support::waitFor([] { return false; }, 300ms);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, dlg->Text(res::Str::ConnectionLost));
    EXPECT_EQ(text(IDC_CONNECT), QStringLiteral("连接"));
    EXPECT_EQ(text(IDC_FEEDBACK_PROMPT), QStringLiteral("GUI关闭"));
    EXPECT_EQ(iconOf(IDC_LINK_LAMP), IDI_BIG_GRAY);
    EXPECT_EQ(clock.runningTimers(), 0u);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "$88;*"), 0);  // no new connection
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "$30;0*"), 0); // the line was gone
    EXPECT_EQ(dlg->m_bPortOpen, 0);
}

TEST_F(LinkFixture, PortSelectorListsTheFixedPortsAndTakesATypedDevice)
{
    auto* combo = qobject_cast<QComboBox*>(dlg->item(IDC_PORT));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    ASSERT_GE(combo->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(combo->itemText(i), QStringLiteral("COM%1").arg(i + 1));

    qunsetenv("TRELMO_COM1");
    combo->setEditText(QString::fromStdString(pty.path()));
    click(IDC_CONNECT);
    EXPECT_EQ(dlg->m_bPortOpen, 1);
    EXPECT_EQ(dlg->m_port.deviceName(), pty.path());
    EXPECT_GT(dlg->m_nPort, 4);
    // Bytes reported under that port's number reach the receiver.
    reply("13;42");
    EXPECT_EQ(text(IDC_LIVE_POWER), QStringLiteral("42"));
}

} // namespace

namespace {

TEST_F(LinkFixture, ConnectAtStartSettingPressesConnectOnce)
{
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"0", 0}, {"yes", 0}, {"", 0}};
    for (const auto& [setting, connected] : cases) {
        SCOPED_TRACE(setting);
        dlg.reset();
        sent.clear();
        qputenv("TRELMO_CONNECT_AT_START", QByteArray(setting));
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        dlg->m_port.setSendObserver([this](std::string_view frame) { sent.emplace_back(frame); });
        dlg->create();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(dlg->m_bConnected, connected);
        EXPECT_EQ(sent.size(), static_cast<std::size_t>(connected)); // "$88;*" once
    }
    qunsetenv("TRELMO_CONNECT_AT_START");
}

} // namespace
