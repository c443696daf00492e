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
