// Three lasers, each a simulator behind its own `trelmo-cli watch --publish`, into a real
// mosquitto broker, and the fleet window reading it: three rows with each laser's values, and the
// lamps drawn on the real window. The window redraws on a virtual clock; the lasers run on their own.
#include "fleet/view/FleetWindow.h"
#include "fw/testing/VirtualClock.h"
#include "support/WaitFor.h"

#include "LaserSim.h"
#include "cli/CliRunner.h"
#include "fleet/view/BrokerProcess.h"
#include "fleet/view/LampColour.h"

#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <gtest/gtest.h>

#include <array>

namespace {

using fleet::FleetModel;
using testing_support::Lamp;
using testing_support::waitFor;

constexpr const char* kServiceCode = "Svc-Test-42";

struct Laser
{
    const char* serial;
    int power;
    int alarm; // 1..6, or 0 for none
};

constexpr std::array<Laser, 3> kLasers = {
    {{"LSR2026E0001", 37, 0}, {"LSR2026E0002", 55, 3}, {"LSR2026E0003", 12, 0}}};

TEST(FleetEndToEnd, ThreeSimulatorsBehindThreePublishersShowThreeRows)
{
    testing_support::BrokerProcess broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    const QString url = QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port());

    fw::VirtualClock clock;
    fleet::FleetBroker settings;
    settings.host = "127.0.0.1";
    settings.port = broker.port();
    fleet::FleetWindow window(settings, clock);
    window.setEnglish(true);
    window.show();
    window.start();

    std::array<LaserSim, 3> sims;
    std::array<QProcess, 3> publishers;
    const clitest::CliEnvironment service{{std::string("TRELMO_SERVICE_CODE=") + kServiceCode,
                                           std::string("TRELMO_ACCESS_CODE=") + kServiceCode},
                                          {"TRELMO_COM1"},
                                          {}};
    for (std::size_t i = 0; i < kLasers.size(); ++i) {
        const Laser& laser = kLasers[i];
        ASSERT_TRUE(sims[i].start()) << sims[i].error().toStdString();
        const std::string port = sims[i].ptyPath().toStdString();
        const clitest::CliResult named =
            clitest::runCli({"--port", port, "set", "serial-number", laser.serial}, service);
        ASSERT_EQ(named.exitCode, 0) << named.err;
        ASSERT_TRUE(sims[i].command(QStringLiteral("set power %1").arg(laser.power)));
        if (laser.alarm)
            ASSERT_TRUE(sims[i].command(QStringLiteral("set alarm %1 1").arg(laser.alarm)));
        publishers[i].start(QString::fromStdString(clitest::cliProgram()),
                            {QStringLiteral("--port"), sims[i].ptyPath(), QStringLiteral("watch"),
                             QStringLiteral("--interval"), QStringLiteral("0.2"), QStringLiteral("--publish"),
                             url});
        ASSERT_TRUE(publishers[i].waitForStarted());
    }

    // Every laser's status has arrived once the table shows three live rows.
    ASSERT_TRUE(waitFor(
        [&] {
            clock.advance(fleet::FleetWindow::kRedrawMs);
            const FleetModel& model = window.model();
            if (model.rowCount() != 3)
                return false;
            for (int row = 0; row < 3; ++row)
                if (model.isGreyed(row) ||
                    model.data(model.index(row, FleetModel::PowerColumn)).toString() == "–")
                    return false;
            return true;
        },
        std::chrono::seconds(20)))
        << window.stateLine()->text().toStdString();

    const FleetModel& model = window.model();
    EXPECT_EQ(model.serialAt(0), "LSR2026E0002"); // its alarm sorts it first
    const QImage image = window.grab().toImage();
    const auto lampAt = [&](int row, int column) {
        const QRect cell = window.table()->visualRect(model.index(row, column));
        return testing_support::lampIn(
            image, QRect(window.table()->viewport()->mapTo(&window, cell.topLeft()), cell.size()));
    };
    for (const Laser& laser : kLasers) {
        SCOPED_TRACE(laser.serial);
        const int row = model.rowOf(QString::fromLatin1(laser.serial));
        ASSERT_GE(row, 0);
        EXPECT_EQ(model.data(model.index(row, FleetModel::PowerColumn)).toString(),
                  QString::number(laser.power));
        EXPECT_EQ(lampAt(row, FleetModel::OnlineColumn), Lamp::Green);
        for (int alarm = 1; alarm <= 6; ++alarm)
            EXPECT_EQ(lampAt(row, FleetModel::FirstAlarmColumn + alarm - 1),
                      alarm == laser.alarm ? Lamp::Red : Lamp::Grey)
                << "alarm " << alarm;
    }

    for (QProcess& publisher : publishers) {
        publisher.terminate();
        publisher.waitForFinished();
    }
}

} // namespace
