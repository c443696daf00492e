// The whole fleet, end to end: three simulators, each polled by a trelmo-cli watch --publish of
// its own, a real mosquitto broker, and the real fleet window in this process. Each laser's row
// shows what its watcher read from its simulator; the lamps are checked in the window's pixels.
// Every wait is on a condition with a bound.
#include "fleet/mqtt/BrokerSettings.h"
#include "fleet/view/FleetWindow.h"
#include "fw/core/SystemClock.h"
#include "sim/SimProcess.h"
#include "support/ChildProcess.h"
#include "support/MqttParts.h"
#include "support/WaitFor.h"

#include "fleet/view/WindowPixels.h"
#include "support/LampColour.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <csignal>

namespace {

using fleet::FleetModel;
using fleet::FleetWindow;
using testing_support::Lamp;
using testing_support::waitFor;

// Each simulator answers the read-out with a serial number of its own (a fixed reply to code 10).
constexpr std::array<const char*, 3> kSerials = {"LSR2026E0001", "LSR2026E0002", "LSR2026E0003"};
constexpr int kPowerOfSecond = 37; // set on the second laser only
constexpr int kAlarmOfThird = 3;   // raised on the third laser (1-based, as on the wire)

struct Laser
{
    std::string control; // the simulator's control FIFO
    std::unique_ptr<simtest::SimProcess> sim;
    std::unique_ptr<fleettest::ChildProcess> watch;
};

// The watcher's next status row, as trelmo-cli --json prints what it read from its simulator.
QJsonObject nextRow(fleettest::ChildProcess& watch)
{
    const std::string line = watch.readLine();
    EXPECT_TRUE(line.starts_with("{\"time\":")) << line << watch.errorOutput();
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

TEST(FleetEndToEnd, ThreePublishingLasersAreThreeRowsWithTheirValuesAndLamps)
{
    simtest::TempDir dir;
    fleettest::MqttBroker broker(dir.path(""));
    std::string error;
    std::optional<fleet::BrokerSettings> settings = fleet::brokerSettings(broker.url(), error);
    ASSERT_TRUE(settings) << error;
    // The real clock: the lasers' statuses age in real time, so the table redraws on its own.
    FleetWindow window(*settings, "trelmo/", fw::systemClock());
    window.setEnglish(true);
    window.show();
    window.start();

    std::array<Laser, 3> lasers;
    for (std::size_t i = 0; i < lasers.size(); ++i) {
        Laser& laser = lasers[i];
        laser.control = dir.path("control" + std::to_string(i));
        laser.sim = std::make_unique<simtest::SimProcess>(std::vector<std::string>{
            "--control", laser.control, "--wrong=10,always," + std::string(kSerials[i])});
        const std::string line = laser.sim->readLine();
        ASSERT_FALSE(line.empty()) << laser.sim->errorOutput();
        if (i == 1) { // taken before its watcher reads anything
            simtest::writeControl(laser.control, "set power " + std::to_string(kPowerOfSecond));
            ASSERT_TRUE(laser.sim->readLine().starts_with("ok")) << laser.sim->errorOutput();
        }
        laser.watch = std::make_unique<fleettest::ChildProcess>(
            TRELMO_CLI_PROGRAM,
            std::vector<std::string>{"--port", line, "--json", "watch", "--interval", "0.1", "--publish",
                                     broker.url()},
            std::vector<std::string>{},
            std::vector<std::string>{"TRELMO_MQTT_USER", "TRELMO_MQTT_PASSWORD", "TRELMO_MQTT_PASSWORD_FILE",
                                     "TRELMO_MQTT_CA"});
    }

    const auto redrawn = [&](const std::function<bool()>& condition) { return waitFor(condition); };
    const FleetModel& model = window.model();
    const auto text = [&](const char* serial, int column) {
        return model.index(model.rowOf(QString::fromLatin1(serial)), column).data().toString();
    };
    // Three rows, each with a status (a row may come first from its "online"), the second
    // laser's with the power set on its simulator.
    const auto everyRowLive = [&] {
        if (model.rowCount() != 3)
            return false;
        for (int row = 0; row < 3; ++row)
            if (model.isGreyed(row))
                return false;
        return text(kSerials[1], FleetModel::PowerColumn).toInt() == kPowerOfSecond;
    };
    ASSERT_TRUE(redrawn(everyRowLive))
        << window.stateLine()->text().toStdString() << ", rows " << model.rowCount();

    for (std::size_t i = 0; i < lasers.size(); ++i) {
        const char* serial = kSerials[i];
        SCOPED_TRACE(serial);
        // What this laser's watcher reads from its simulator now; the temperatures wander by a
        // degree at most between its row and the one the table shows.
        const QJsonObject read = nextRow(*lasers[i].watch);
        ASSERT_FALSE(read.isEmpty());
        EXPECT_EQ(text(serial, FleetModel::SerialColumn), serial);
        EXPECT_EQ(text(serial, FleetModel::PowerColumn).toDouble(), read["power"].toDouble());
        EXPECT_EQ(text(serial, FleetModel::PulseWidthColumn).toDouble(), read["pulse_width"].toDouble());
        EXPECT_EQ(text(serial, FleetModel::PrrColumn).toDouble(), read["prr"].toDouble());
        EXPECT_LE(
            std::abs(text(serial, FleetModel::BoardTempColumn).toDouble() - read["board_temp"].toDouble()),
            1.0);
        EXPECT_LE(
            std::abs(text(serial, FleetModel::PumpTempColumn).toDouble() - read["pump_temp"].toDouble()),
            1.0);
        EXPECT_EQ(testing_support::drawnLamp(window, QString::fromLatin1(serial), FleetModel::OnlineColumn),
                  Lamp::Green)
            << model.index(model.rowOf(QString::fromLatin1(serial)), FleetModel::OnlineColumn)
                   .data(Qt::AccessibleTextRole)
                   .toString()
                   .toStdString()
            << ", " << text(serial, FleetModel::AgeColumn).toStdString();
    }
    EXPECT_NE(text(kSerials[0], FleetModel::PowerColumn).toInt(), kPowerOfSecond);

    // An alarm raised on the third simulator: its lamp turns red in that row alone, and the row
    // sorts first.
    simtest::writeControl(lasers[2].control, "set alarm " + std::to_string(kAlarmOfThird) + " 1");
    ASSERT_TRUE(redrawn([&] { return model.serialAt(0) == QLatin1String(kSerials[2]); }));
    for (const char* serial : kSerials)
        for (int alarm = 0; alarm < 6; ++alarm) {
            const bool raised = serial == kSerials[2] && alarm == kAlarmOfThird - 1;
            EXPECT_EQ(testing_support::drawnLamp(window, QString::fromLatin1(serial),
                                                 FleetModel::FirstAlarmColumn + alarm),
                      raised ? Lamp::Red : Lamp::Grey)
                << serial << " alarm " << alarm + 1;
        }

    // The first watcher ends: it says "offline", and that row's online lamp goes grey, the
    // others' stay green.
    EXPECT_EQ(lasers[0].watch->stop(SIGTERM), 0) << lasers[0].watch->errorOutput();
    ASSERT_TRUE(redrawn([&] { return model.isGreyed(model.rowOf(QString::fromLatin1(kSerials[0]))); }));
    EXPECT_EQ(testing_support::drawnLamp(window, QString::fromLatin1(kSerials[0]), FleetModel::OnlineColumn),
              Lamp::Grey);
    for (const char* serial : {kSerials[1], kSerials[2]})
        EXPECT_EQ(testing_support::drawnLamp(window, QString::fromLatin1(serial), FleetModel::OnlineColumn),
                  Lamp::Green)
            << serial;
}

} // namespace
