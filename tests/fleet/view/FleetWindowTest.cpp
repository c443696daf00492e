// The fleet window against a real mosquitto broker: lasers published to the broker appear as
// rows with their values and lamps drawn on the real window, the table is worked by mouse and
// keyboard and named for screen readers, a row opens that laser's trend, and a broker that is
// down or goes away is shown, not waited for. Redraws run on a virtual clock.
#include "fleet/view/FleetWindow.h"
#include "fleet/view/FleetTrends.h"
#include "fw/testing/VirtualClock.h"
#include "support/WaitFor.h"
#include "trend/TrendWindow.h"

#include "fleet/view/StatusMessages.h"
#include "fleet/view/WindowPixels.h"
#include "support/LampColour.h"
#include "support/MqttParts.h"
#include "support/MqttPublisher.h"

#include <QAccessible>
#include <QLabel>
#include <QLineSeries>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fleet::FleetModel;
using fleet::FleetWindow;
using fleet::LinkState;
using testing_support::Lamp;
using testing_support::StatusValues;
using testing_support::waitFor;

// The broker at 127.0.0.1:`port`, without a login.
fleet::BrokerSettings plainBroker(int port)
{
    return {fleet::BrokerUrl{false, "127.0.0.1", port}, {}, {}, {}};
}

class FleetWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        broker = std::make_unique<fleettest::MqttBroker>(dir.path().toStdString());
        openWindow();
        ASSERT_TRUE(waitFor([&] { return window->subscriber().state() == LinkState::Connected; }))
            << window->stateLine()->text().toStdString();
        publisher = std::make_unique<fleettest::MqttPublisher>(broker->url());
        ASSERT_TRUE(publisher->connected());
    }

    void openWindow()
    {
        window = std::make_unique<FleetWindow>(plainBroker(broker->port()), "trelmo/", clock);
        trends = new fleet::FleetTrends(*window, trend::linkedTrendWindows());
        window->setEnglish(true);
        window->show();
        window->start();
    }

    // Publishes and waits until the window has taken the message in (it shows it at the next redraw).
    void publish(const std::string& topic, const std::string& payload, bool retain = false)
    {
        const std::uint64_t before = window->subscriber().received() + window->subscriber().malformed();
        ASSERT_TRUE(publisher->publish(topic, payload, retain));
        ASSERT_TRUE(waitFor(
            [&] { return window->subscriber().received() + window->subscriber().malformed() > before; }));
        QCoreApplication::processEvents(); // the batch reaches the table
    }
    void publishStatus(const char* serial, const StatusValues& values)
    {
        publish(std::string("trelmo/") + serial + "/status", testing_support::statusMessage(values));
    }
    void redraw() { clock.advance(FleetWindow::kRedrawMs); }

    QTableView& table() { return *window->table(); }
    QModelIndex cell(const char* serial, int column)
    {
        const FleetModel& model = window->model();
        return model.index(model.rowOf(QString::fromLatin1(serial)), column);
    }
    QString text(const char* serial, int column) { return cell(serial, column).data().toString(); }
    // The lamp as drawn in the window's own pixels.
    Lamp lamp(const char* serial, int column)
    {
        return testing_support::drawnLamp(*window, QString::fromLatin1(serial), column);
    }

    fw::VirtualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<fleettest::MqttBroker> broker;
    std::unique_ptr<FleetWindow> window;
    fleet::FleetTrends* trends = nullptr; // owned by the window
    std::unique_ptr<fleettest::MqttPublisher> publisher;
};

TEST_F(FleetWindowTest, ThreeLasersShowTheirValuesAndLamps)
{
    publishStatus("LSR2026A0001", {37, 200, 20, 31.5, 27});
    publishStatus("LSR2026A0002", {55, 100, 50, 33, 29, {false, false, true}});
    publishStatus("LSR2026A0003", {12.5, 8, 1000, 30, 26});
    publish("trelmo/LSR2026A0003/state", "offline");
    EXPECT_EQ(window->model().rowCount(), 0); // shown only at the next redraw
    redraw();

    ASSERT_EQ(window->model().rowCount(), 3);
    // The laser with a raised alarm first, the others by serial number.
    EXPECT_EQ(window->model().serialAt(0), "LSR2026A0002");
    EXPECT_EQ(window->model().serialAt(1), "LSR2026A0001");
    EXPECT_EQ(window->model().serialAt(2), "LSR2026A0003");
    struct Row
    {
        const char* serial;
        const char* power;
        const char* pulseWidth;
        const char* prr;
        const char* boardTemp;
        const char* pumpTemp;
    };
    for (const Row& row : {Row{"LSR2026A0001", "37", "200", "20", "31.5", "27"},
                           Row{"LSR2026A0002", "55", "100", "50", "33", "29"},
                           Row{"LSR2026A0003", "12.5", "8", "1000", "30", "26"}}) {
        SCOPED_TRACE(row.serial);
        EXPECT_EQ(text(row.serial, FleetModel::SerialColumn), row.serial);
        EXPECT_EQ(text(row.serial, FleetModel::PowerColumn), row.power);
        EXPECT_EQ(text(row.serial, FleetModel::PulseWidthColumn), row.pulseWidth);
        EXPECT_EQ(text(row.serial, FleetModel::PrrColumn), row.prr);
        EXPECT_EQ(text(row.serial, FleetModel::BoardTempColumn), row.boardTemp);
        EXPECT_EQ(text(row.serial, FleetModel::PumpTempColumn), row.pumpTemp);
        EXPECT_EQ(text(row.serial, FleetModel::AgeColumn), "0 s ago");
    }

    // Online lamps: green for the two live lasers, grey for the offline one, which is greyed.
    EXPECT_EQ(lamp("LSR2026A0001", FleetModel::OnlineColumn), Lamp::Green);
    EXPECT_EQ(lamp("LSR2026A0002", FleetModel::OnlineColumn), Lamp::Green);
    EXPECT_EQ(lamp("LSR2026A0003", FleetModel::OnlineColumn), Lamp::Grey);
    EXPECT_TRUE(window->model().isGreyed(2));
    // Alarm lamps: the third alarm of the second laser is red, every other one grey.
    for (const char* serial : {"LSR2026A0001", "LSR2026A0002", "LSR2026A0003"})
        for (int alarm = 0; alarm < 6; ++alarm) {
            const bool raised = std::string(serial) == "LSR2026A0002" && alarm == 2;
            EXPECT_EQ(lamp(serial, FleetModel::FirstAlarmColumn + alarm), raised ? Lamp::Red : Lamp::Grey)
                << serial << " alarm " << alarm + 1;
        }

    // An alarm message raises a lamp at once (at the next redraw), before the next status.
    publish("trelmo/LSR2026A0001/alarm", R"({"time":"x","alarm":6,"name":"voltage","raised":true})");
    redraw();
    EXPECT_EQ(lamp("LSR2026A0001", FleetModel::FirstAlarmColumn + 5), Lamp::Red);
    EXPECT_EQ(window->model().serialAt(0), "LSR2026A0001"); // now two alarmed lasers, by serial
}

TEST_F(FleetWindowTest, SilentLaserGreysAfterFiveSecondsAndItsAgeCounts)
{
    publishStatus("LSR2026A0001", {37, 200, 20, 31.5, 27});
    redraw(); // the status came at 0, shown at 500 ms
    EXPECT_EQ(lamp("LSR2026A0001", FleetModel::OnlineColumn), Lamp::Green);
    clock.advance(4500);
    EXPECT_FALSE(window->model().isGreyed(0)); // 5 s: not yet
    EXPECT_EQ(text("LSR2026A0001", FleetModel::AgeColumn), "5 s ago");
    redraw();
    EXPECT_TRUE(window->model().isGreyed(0));
    EXPECT_EQ(lamp("LSR2026A0001", FleetModel::OnlineColumn), Lamp::Grey);
    EXPECT_EQ(cell("LSR2026A0001", FleetModel::OnlineColumn).data(Qt::AccessibleTextRole).toString(),
              "LSR2026A0001, silent");
    publishStatus("LSR2026A0001", {38, 200, 20, 31.5, 27});
    redraw();
    EXPECT_FALSE(window->model().isGreyed(0));
    EXPECT_EQ(text("LSR2026A0001", FleetModel::PowerColumn), "38");
}

TEST_F(FleetWindowTest, MalformedMessagesAreCountedAndShowNothing)
{
    publish("trelmo/LSR2026A0001/status", "{\"power\":37}");
    publish("trelmo/LSR2026A0001/alarm", "{\"alarm\":9,\"raised\":true}");
    // A serial number longer than any laser's is passed over, neither shown nor counted; the
    // malformed message after it arrives after it.
    const std::string longSerial(fleet::kMaxSerialLength + 1, 'A');
    ASSERT_TRUE(publisher->publish("trelmo/" + longSerial + "/status", testing_support::statusMessage({37})));
    publish("trelmo/LSR2026A0001/state", "on");
    redraw();
    EXPECT_EQ(window->subscriber().malformed(), 3u);
    EXPECT_EQ(window->subscriber().received(), 0u);
    EXPECT_EQ(window->model().rowCount(), 0);
}

TEST_F(FleetWindowTest, DoubleClickOpensThatLasersTrendFilledFromTheSubscription)
{
    for (double power : {30.0, 31.0, 32.0})
        publishStatus("LSR2026A0002", {power, 100, 50, 33, 29});
    publishStatus("LSR2026A0001", {37, 200, 20, 31.5, 27});
    redraw();

    const QRect row = table().visualRect(cell("LSR2026A0002", FleetModel::PowerColumn));
    // As a window system delivers a double click: a click, then the second press as a double click.
    QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(table().viewport(), Qt::LeftButton, {}, row.center());
    auto* trend = dynamic_cast<trend::TrendWindow*>(trends->window(QStringLiteral("LSR2026A0002")));
    ASSERT_NE(trend, nullptr);
    EXPECT_TRUE(trend->isVisible());
    EXPECT_EQ(trend->windowTitle(), "Trelmo trend · LSR2026A0002");
    EXPECT_EQ(trends->window(QStringLiteral("LSR2026A0001")), nullptr);
    const record::TrendHistory* history = window->model().history(QStringLiteral("LSR2026A0002"));
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->samples().size(), 3u);
    EXPECT_EQ(history->samples().back().power, 32.0);
    // The trend window plots that history: its power line runs from the lowest to the highest
    // of the three readings (samples that close together may be thinned to those two).
    const QList<QPointF> points = trend->charts().series(0)->points();
    ASSERT_FALSE(points.isEmpty());
    const auto [lowest, highest] = std::minmax_element(
        points.cbegin(), points.cend(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    EXPECT_EQ(lowest->y(), 30.0);
    EXPECT_EQ(highest->y(), 32.0);

    // It follows the fleet window's language.
    window->setEnglish(false);
    EXPECT_EQ(trend->windowTitle(), QStringLiteral("Trelmo 趋势 · LSR2026A0002"));
}

TEST_F(FleetWindowTest, KeyboardMovesThroughRowsAndEnterOpensTheTrend)
{
    publishStatus("LSR2026A0001", {37, 200, 20, 31.5, 27});
    publishStatus("LSR2026A0002", {55, 100, 50, 33, 29});
    redraw();
    window->activateWindow();
    table().setFocus();
    ASSERT_TRUE(waitFor([&] { return table().hasFocus(); }));
    QTest::keyClick(&table(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&table(), Qt::Key_Down);
    EXPECT_EQ(table().currentIndex().row(), window->model().rowOf(QStringLiteral("LSR2026A0002")));
    QTest::keyClick(&table(), Qt::Key_Return);
    ASSERT_NE(trends->window(QStringLiteral("LSR2026A0002")), nullptr);
    EXPECT_TRUE(trends->window(QStringLiteral("LSR2026A0002"))->widget()->isVisible());

    // Screen readers hear each cell by laser and reading, through the table's accessible interface.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&table());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Lasers");
    QAccessibleTableInterface* cells = accessible->tableInterface();
    ASSERT_NE(cells, nullptr);
    const int row = window->model().rowOf(QStringLiteral("LSR2026A0001"));
    QAccessibleInterface* power = cells->cellAt(row, FleetModel::PowerColumn);
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->text(QAccessible::Name), "LSR2026A0001, power 37 %");
    QAccessibleInterface* online = cells->cellAt(row, FleetModel::OnlineColumn);
    ASSERT_NE(online, nullptr);
    EXPECT_EQ(online->text(QAccessible::Name), "LSR2026A0001, online");
}

TEST_F(FleetWindowTest, TitleAndHeadersFollowTheLanguage)
{
    EXPECT_EQ(window->windowTitle(), "Trelmo fleet");
    EXPECT_EQ(window->model().headerData(FleetModel::SerialColumn, Qt::Horizontal, Qt::DisplayRole),
              "Serial number");
    window->setEnglish(false);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trelmo 机群"));
    EXPECT_EQ(window->model().headerData(FleetModel::SerialColumn, Qt::Horizontal, Qt::DisplayRole),
              QStringLiteral("序列号"));
    EXPECT_TRUE(window->stateLine()->text().startsWith(QStringLiteral("已连接")))
        << window->stateLine()->text().toStdString();
}

TEST_F(FleetWindowTest, ABrokerThatGoesAwayIsShownAndRejoinedWithoutWaiting)
{
    publishStatus("LSR2026A0001", {37, 200, 20, 31.5, 27});
    redraw();
    publisher.reset();
    broker->kill();
    ASSERT_TRUE(waitFor([&] { return window->subscriber().state() == LinkState::Retrying; }));
    redraw();
    EXPECT_TRUE(window->stateLine()->text().startsWith("Retrying mqtt://127.0.0.1:"))
        << window->stateLine()->text().toStdString();
    // The window goes on: the laser's row greys as its status ages.
    clock.advance(6000);
    EXPECT_TRUE(window->model().isGreyed(0));

    broker->start();
    ASSERT_TRUE(waitFor([&] { return window->subscriber().state() == LinkState::Connected; },
                        std::chrono::seconds(15)));
    publisher = std::make_unique<fleettest::MqttPublisher>(broker->url());
    publishStatus("LSR2026A0001", {40, 200, 20, 31.5, 27});
    redraw();
    EXPECT_FALSE(window->model().isGreyed(0));
    EXPECT_EQ(text("LSR2026A0001", FleetModel::PowerColumn), "40");
}

// A retained status stamped 2020 comes on every subscription: it is the last known value, shown
// grey with its true age, never as a live laser, in a window opened now as in one that reconnects.
TEST_F(FleetWindowTest, ARetainedStatusFrom2020IsShownGreyWithItsTrueAge)
{
    const QDateTime stamped(QDate(2020, 6, 1), QTime(12, 0), Qt::UTC);
    // Whole days elapsed since the stamp (not calendar days: before noon they are one fewer).
    const std::int64_t days = stamped.msecsTo(QDateTime::currentDateTimeUtc()) / (24 * 3600 * 1000);
    publish("trelmo/LSR2020A0001/state", "online", true);
    publish("trelmo/LSR2020A0001/status", testing_support::statusMessage({37, 200, 20, 31.5, 27}, stamped),
            true);
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "a window opened later" : "the window open when it came");
        if (reopened) {
            window.reset();
            openWindow();
            ASSERT_TRUE(waitFor([&] { return window->subscriber().received() >= 2; }));
            QCoreApplication::processEvents();
        }
        redraw();
        ASSERT_EQ(window->model().rowCount(), 1);
        EXPECT_TRUE(window->model().isGreyed(0));
        EXPECT_EQ(lamp("LSR2020A0001", FleetModel::OnlineColumn), Lamp::Grey);
        EXPECT_EQ(text("LSR2020A0001", FleetModel::AgeColumn), QStringLiteral("%1 d ago").arg(days));
        EXPECT_EQ(text("LSR2020A0001", FleetModel::PowerColumn), "37"); // the last known value
        window->setEnglish(false);
        EXPECT_EQ(cell("LSR2020A0001", FleetModel::OnlineColumn).data(Qt::AccessibleTextRole).toString(),
                  QStringLiteral("LSR2020A0001，非实时，最后已知状态"));
        EXPECT_EQ(text("LSR2020A0001", FleetModel::AgeColumn), QStringLiteral("%1 天前").arg(days));
        window->setEnglish(true);
    }
    // A live status makes it live.
    publishStatus("LSR2020A0001", {38, 200, 20, 31.5, 27});
    redraw();
    EXPECT_EQ(lamp("LSR2020A0001", FleetModel::OnlineColumn), Lamp::Green);
}

// Times and readings no laser sends are counted as malformed and show nothing (run under the
// sanitizer build: the far times overflowed the sample clock).
TEST_F(FleetWindowTest, ImpossibleTimesAndReadingsAreCountedMalformed)
{
    const auto at = [](const char* iso) {
        return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    };
    publish("trelmo/LSR2026A0001/status",
            testing_support::statusMessage({37, 200, 20, 31.5, 27}, at("9999-12-31T23:59:59Z")));
    publish("trelmo/LSR2026A0001/status",
            testing_support::statusMessage({37, 200, 20, 31.5, 27}, at("0001-01-01T00:00:00Z")));
    publish("trelmo/LSR2026A0001/status", testing_support::statusMessage({1e300, 200, 20, 31.5, 27}));
    publish("trelmo/LSR2026A0001/status", testing_support::statusMessage({-5, 200, 20, 31.5, 27}));
    publish("trelmo/LSR2026A0001/status", testing_support::statusMessage({37, 200, 20, -273.5, 27}));
    publish("trelmo/LSR2026A0001/status", testing_support::statusMessage({37, 200, 20, 31.5, 99999}));
    redraw();
    EXPECT_EQ(window->subscriber().malformed(), 6u);
    EXPECT_EQ(window->model().rowCount(), 0);
}

// Shown in Chinese, then switched to English (whose headers are wider), and back: every column
// is in the window, the voltage-error lamp and the age without a horizontal scroll bar.
TEST_F(FleetWindowTest, TheTableFitsTheWindowInBothLanguages)
{
    window->setEnglish(false);
    publishStatus("LSR2026A0001", {37, 200, 20, 31.5, 27, {false, false, false, false, false, true}});
    redraw();
    for (const bool english : {true, false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        window->setEnglish(english);
        QCoreApplication::processEvents();
        EXPECT_FALSE(table().horizontalScrollBar()->isVisible());
        const QRect age = table().visualRect(cell("LSR2026A0001", FleetModel::AgeColumn));
        EXPECT_LE(age.right(), table().viewport()->width()) << window->width();
        EXPECT_EQ(lamp("LSR2026A0001", FleetModel::FirstAlarmColumn + 5), Lamp::Red);
    }
}

// The alarm columns are headed as the panel's lamps are captioned (res/AlarmControls.h in
// Chinese, the alarm names in English), and the window is a window to a screen reader.
TEST_F(FleetWindowTest, AlarmHeadersAreThePanelsLampCaptionsAndTheWindowIsAWindow)
{
    const auto header = [&](int alarm) {
        return window->model().headerData(FleetModel::FirstAlarmColumn + alarm, Qt::Horizontal,
                                          Qt::DisplayRole);
    };
    window->setEnglish(false);
    EXPECT_EQ(header(1), QStringLiteral("电路温度报警"));
    EXPECT_EQ(header(4), QStringLiteral("无种子源脉冲报警"));
    window->setEnglish(true);
    EXPECT_EQ(header(1), QStringLiteral("BOARD_tempE"));
    EXPECT_EQ(header(4), QStringLiteral("NO_pulseE"));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Trelmo fleet");
}

// A change is on screen soon after it arrives (a redraw a few tens of milliseconds later, one for
// the whole burst), not at the next half-second beat.
TEST_F(FleetWindowTest, AChangeIsShownSoonAfterItArrives)
{
    publishStatus("LSR2026A0001", {37, 200, 20, 31.5, 27});
    publishStatus("LSR2026A0002", {38, 200, 20, 31.5, 27});
    EXPECT_EQ(window->model().rowCount(), 0);
    clock.advance(FleetWindow::kSoonMs);
    EXPECT_EQ(window->model().rowCount(), 2);
    const std::uint64_t announcedBefore = window->model().rowsAnnounced();
    publishStatus("LSR2026A0001", {39, 200, 20, 31.5, 27});
    clock.advance(FleetWindow::kSoonMs);
    EXPECT_EQ(text("LSR2026A0001", FleetModel::PowerColumn), "39");
    EXPECT_EQ(window->model().rowsAnnounced() - announcedBefore, 1u); // LSR2026A0001 alone
}

// Several sites on one screen: a '+' in the prefix reads each hall's lasers, each row with its
// site. A hall whose bridge to this broker dies has its lasers shown unreachable, by the bridge's
// own connection notifications (mosquitto's "notifications true" with a notification topic
// under the prefix).
TEST(FleetWindowSites, EachHallsLasersWithTheirSiteAndADeadBridgeMakesThemUnreachable)
{
    fw::VirtualClock clock;
    QTemporaryDir centreDir;
    QTemporaryDir hallDir;
    fleettest::MqttBroker centre(centreDir.path().toStdString());
    fleettest::BrokerOptions bridged;
    bridged.extraConfig = "connection hall2\naddress 127.0.0.1:" + std::to_string(centre.port()) +
                          "\ntopic trelmo/# out 1 \"\" hall2/\n"
                          "notifications true\nnotification_topic hall2/trelmo/$bridge\n"
                          "keepalive_interval 2\ncleansession true\n";
    auto hall2 = std::make_unique<fleettest::MqttBroker>(hallDir.path().toStdString(), bridged);

    auto prefixes = fleet::SitePrefixes::parse({"+/trelmo/"});
    ASSERT_TRUE(prefixes);
    FleetWindow window(plainBroker(centre.port()), *prefixes, clock);
    window.setEnglish(true);
    window.show();
    window.start();
    ASSERT_TRUE(waitFor([&] { return window.subscriber().state() == LinkState::Connected; }));
    EXPECT_FALSE(window.table()->isColumnHidden(FleetModel::SiteColumn));

    fleettest::MqttPublisher hall1Laser(centre.url());
    fleettest::MqttPublisher hall2Laser(hall2->url()); // through the bridge
    ASSERT_TRUE(hall1Laser.connected() && hall2Laser.connected());
    ASSERT_TRUE(hall1Laser.publish("hall1/trelmo/LSR2026A0001/state", "online", true));
    ASSERT_TRUE(hall2Laser.publish("trelmo/LSR2026A0001/state", "online", true));
    const auto live = [&] {
        for (auto* publisher : {&hall1Laser, &hall2Laser})
            if (!publisher->publish(publisher == &hall1Laser ? "hall1/trelmo/LSR2026A0001/status"
                                                             : "trelmo/LSR2026A0001/status",
                                    testing_support::statusMessage({37, 200, 20, 31.5, 27})))
                return false;
        return true;
    };
    ASSERT_TRUE(live());
    ASSERT_TRUE(waitFor([&] {
        clock.advance(FleetWindow::kSoonMs);
        return window.model().rowCount() == 2 && !window.model().isGreyed(1);
    }));
    const fleet::FleetModel& model = window.model();
    EXPECT_EQ(model.serialAt(0), "hall1/LSR2026A0001");
    EXPECT_EQ(model.serialAt(1), "hall2/LSR2026A0001");
    EXPECT_EQ(model.index(1, FleetModel::SiteColumn).data().toString(), "hall2");
    EXPECT_EQ(model.index(1, FleetModel::SerialColumn).data().toString(), "LSR2026A0001");

    // The hall's broker dies: its retained "online" stays at the centre, but the bridge's will
    // says it is gone.
    hall2->kill();
    ASSERT_TRUE(waitFor(
        [&] {
            clock.advance(FleetWindow::kRedrawMs);
            return model.isGreyed(1);
        },
        std::chrono::seconds(15)));
    EXPECT_EQ(model.index(1, FleetModel::OnlineColumn).data(Qt::AccessibleTextRole).toString(),
              "hall2/LSR2026A0001, site unreachable");
    EXPECT_EQ(
        testing_support::drawnLamp(window, QStringLiteral("hall2/LSR2026A0001"), FleetModel::OnlineColumn),
        Lamp::Grey);
    ASSERT_TRUE(hall1Laser.publish("hall1/trelmo/LSR2026A0001/status",
                                   testing_support::statusMessage({37, 200, 20, 31.5, 27})));
    EXPECT_TRUE(waitFor([&] { // the other hall goes on
        clock.advance(FleetWindow::kSoonMs);
        return !model.isGreyed(0);
    }));
}

// A window that keeps at most two lasers shows two and counts the third on its state line, in
// either language; a laser silent past the set time is removed and counted there too.
TEST(FleetWindowLimits, LasersBeyondTheLimitAreCountedOnTheStateLine)
{
    fw::VirtualClock clock;
    QTemporaryDir dir;
    fleettest::MqttBroker broker(dir.path().toStdString());
    FleetWindow window(plainBroker(broker.port()), fleet::SitePrefixes::single("trelmo/"), clock, nullptr,
                       FleetModel::Limits{60'000, 2});
    window.setEnglish(true);
    window.show();
    window.start();
    ASSERT_TRUE(waitFor([&] { return window.subscriber().state() == LinkState::Connected; }));
    fleettest::MqttPublisher publisher(broker.url());
    for (const char* serial : {"LSR2026A0001", "LSR2026A0002", "LSR2026A0003"})
        ASSERT_TRUE(publisher.publish(std::string("trelmo/") + serial + "/status",
                                      testing_support::statusMessage({37, 200, 20, 31.5, 27})));
    ASSERT_TRUE(waitFor([&] {
        clock.advance(FleetWindow::kSoonMs);
        return window.model().rowCount() == 2 && window.model().turnedAway() == 1;
    }));
    EXPECT_EQ(
        window.stateLine()->text(),
        QStringLiteral("Connected to mqtt://127.0.0.1:%1, 2 lasers, 1 more lasers not shown (at most 2)")
            .arg(broker.port()));
    window.setEnglish(false);
    EXPECT_EQ(window.stateLine()->text(),
              QStringLiteral("已连接 mqtt://127.0.0.1:%1，2 台激光器，另有 1 台激光器未显示（上限 2 台）")
                  .arg(broker.port()));
    clock.advance(61'000);
    EXPECT_EQ(window.model().rowCount(), 0);
    EXPECT_EQ(window.stateLine()->text(),
              QStringLiteral("已连接 mqtt://127.0.0.1:%1，0 台激光器，2 台长时间无消息的激光器已移除")
                  .arg(broker.port()));
}

// The reason a connection failed is said in the window's language.
TEST(FleetWindowBrokerDown, TheReasonIsSaidInTheWindowsLanguage)
{
    fw::VirtualClock clock;
    const int port = fleettest::freePort(); // no broker there
    FleetWindow window(plainBroker(port), "trelmo/", clock);
    window.show();
    window.start();
    ASSERT_TRUE(waitFor([&] { return window.subscriber().state() == LinkState::Retrying; }));
    clock.advance(FleetWindow::kRedrawMs);
    EXPECT_EQ(window.stateLine()->text(),
              QStringLiteral("正在重新连接 mqtt://127.0.0.1:%1：连接被拒绝").arg(port));
    window.setEnglish(true);
    EXPECT_EQ(window.stateLine()->text(),
              QStringLiteral("Retrying mqtt://127.0.0.1:%1: Connection refused").arg(port));
}

TEST(FleetWindowBrokerDown, ABrokerDownAtStartIsRetriedAndTheWindowClosesAtOnce)
{
    fw::VirtualClock clock;
    QTemporaryDir dir;
    const int port = fleettest::freePort(); // no broker there yet
    auto window = std::make_unique<FleetWindow>(plainBroker(port), "trelmo/", clock);
    window->setEnglish(true);
    window->show();
    window->start();
    ASSERT_TRUE(waitFor([&] { return window->subscriber().state() == LinkState::Retrying; }));
    clock.advance(FleetWindow::kRedrawMs);
    EXPECT_EQ(window->stateLine()->text(),
              QStringLiteral("Retrying mqtt://127.0.0.1:%1: Connection refused").arg(port));

    fleettest::MqttBroker broker(dir.path().toStdString(), {}, port);
    ASSERT_TRUE(waitFor([&] { return window->subscriber().state() == LinkState::Connected; },
                        std::chrono::seconds(15)));
    clock.advance(FleetWindow::kRedrawMs);
    EXPECT_EQ(window->stateLine()->text(),
              QStringLiteral("Connected to mqtt://127.0.0.1:%1, 0 lasers").arg(port));

    // Closing while the broker is away again ends the network thread, however long its next retry.
    broker.kill();
    ASSERT_TRUE(waitFor([&] { return window->subscriber().state() == LinkState::Retrying; }));
    window.reset();
}

} // namespace
