// One program per line also inside the publisher unit's sandbox: trelmo-cli watch --publish runs
// in a mount namespace of its own with a private /tmp and a read-only /run/lock, as the unit's
// PrivateTmp= and ProtectSystem=strict make it, so that its lock file lands where no other
// program looks. A second opener outside (trelmo-cli, and the port opening every program shares)
// is refused all the same. The other way round, a sandboxed program also sees the lock files of
// /run/lock (read-only) and is refused by both. Needs root for the namespace, and because the
// exclusive-open flag alone already refuses an opener that is not root.
#include "serial/LineOpen.h"
#include "serial/LineSettings.h"
#include "sim/SimProcess.h"
#include "support/ChildProcess.h"
#include "support/MqttParts.h"
#include "support/ProgramRun.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The sandbox: a /tmp of its own and /run/lock read-only (also through /var/lock, a link to it).
const char* const kSandbox = "mount -t tmpfs tmpfs /tmp && mount --bind /run/lock /run/lock && "
                             "mount -o remount,bind,ro /run/lock && exec \"$@\"";

std::vector<std::string> inSandbox(std::vector<std::string> command)
{
    std::vector<std::string> args{"--mount", "--propagation", "private", "sh", "-c", kSandbox, "sh"};
    args.insert(args.end(), command.begin(), command.end());
    return args;
}

QStringList qArgs(const std::vector<std::string>& args)
{
    QStringList list;
    for (const std::string& arg : args)
        list << QString::fromStdString(arg);
    return list;
}

class LineLockSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: a mount namespace (unshare -m), and an opener that the "
                            "exclusive-open flag does not refuse";
        m_unshare = QStandardPaths::findExecutable(QStringLiteral("unshare")).toStdString();
        if (m_unshare.empty())
            GTEST_SKIP() << "unshare (util-linux) is not installed";
        const testing_support::ProgramRun probe =
            testing_support::runProgram(QString::fromStdString(m_unshare), qArgs(inSandbox({"true"})));
        if (probe.exitCode != 0)
            GTEST_SKIP() << "no mount namespace here: " << probe.err.toStdString();
        m_sim = std::make_unique<simtest::SimProcess>(std::vector<std::string>{});
        m_line = m_sim->readLine();
        ASSERT_FALSE(m_line.empty());
    }

    [[nodiscard]] testing_support::ProgramRun status(bool sandboxed) const
    {
        const std::vector<std::string> command{TRELMO_CLI_PROGRAM, "--port", m_line, "status"};
        return sandboxed
                   ? testing_support::runProgram(QString::fromStdString(m_unshare), qArgs(inSandbox(command)))
                   : testing_support::runProgram(QStringLiteral(TRELMO_CLI_PROGRAM), qArgs(command).mid(1));
    }

    // The lock file the serial library takes outside the sandbox for this line.
    [[nodiscard]] bool lockFileOutside() const
    {
        return QFileInfo::exists(QStringLiteral("/run/lock/LCK..") +
                                 QString::fromStdString(m_line).mid(5).replace(u'/', u'_'));
    }

    simtest::TempDir m_dir;
    std::string m_unshare;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_line;
};

TEST_F(LineLockSandbox, ASecondOpenerIsRefusedWhileThePublisherHoldsTheLine)
{
    const bool staleLockFile = lockFileOutside(); // left by a program killed earlier on this line
    fleettest::MqttBroker broker(m_dir.path(""));
    fleettest::ChildProcess publisher(
        m_unshare,
        inSandbox({TRELMO_CLI_PROGRAM, "--port", m_line, "--json", "watch", "--interval", "0.1", "--publish",
                   broker.url()}),
        {}, {"TRELMO_MQTT_USER", "TRELMO_MQTT_PASSWORD", "TRELMO_MQTT_PASSWORD_FILE", "TRELMO_MQTT_CA"});
    ASSERT_TRUE(publisher.readLine(10s).starts_with("{\"time\":")) << publisher.errorOutput();
    ASSERT_TRUE(publisher.waitForError("connected to")) << publisher.errorOutput();
    if (!staleLockFile) {
        EXPECT_FALSE(lockFileOutside()) << "the publisher's lock file is in its own /tmp";
    }

    const testing_support::ProgramRun second = status(false);
    EXPECT_EQ(second.exitCode, 2) << second.out.toStdString();
    EXPECT_TRUE(
        second.err.contains(QString::fromStdString(m_line) + QStringLiteral(" is held by another program")))
        << second.err.toStdString();
    QSerialPort port; // the panel opens the line the same way
    EXPECT_FALSE(serial::openLine(port, m_line, serial::kLaserBaudRate, serial::kLaserParity,
                                  serial::kLaserDataBits, serial::kLaserStopBits)
                     .opened);
    // The publisher polls on, untroubled by the refused openers.
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(publisher.readLine().starts_with("{\"time\":")) << publisher.errorOutput();

    EXPECT_EQ(publisher.stop(SIGTERM), 0) << publisher.errorOutput();
    EXPECT_EQ(status(false).exitCode, 0) << "the line is free once the publisher ended";
}

TEST_F(LineLockSandbox, TheSandboxedProgramIsRefusedWhileAnotherHoldsTheLine)
{
    {
        QSerialPort port;
        ASSERT_TRUE(serial::openLine(port, m_line, serial::kLaserBaudRate, serial::kLaserParity,
                                     serial::kLaserDataBits, serial::kLaserStopBits)
                        .opened);
        const testing_support::ProgramRun refused = status(true);
        EXPECT_EQ(refused.exitCode, 2) << refused.out.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral(" is held by another program")))
            << refused.err.toStdString();
    }
    const testing_support::ProgramRun free = status(true);
    EXPECT_EQ(free.exitCode, 0) << free.err.toStdString();
}

} // namespace
