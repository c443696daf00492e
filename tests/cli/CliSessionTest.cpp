// trelmo-cli end to end, runs that build on each other: the system parameters saved, changed
// and loaded back; a port that the panel or a second trelmo-cli holds; the hidden prompt.
#include "CliRunner.h"
#include "fw/core/MessageTarget.h"
#include "serial/SerialPort.h"
#include "sim/SimProcess.h"
#include "support/PseudoTerminal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

namespace {

using clitest::CliEnvironment;
using clitest::CliResult;
using clitest::runCli;

// The one code used both as the required service code and as the code a run gives.
constexpr const char* kServiceCode = "Svc-Test-42";

CliEnvironment serviceLevel()
{
    // Sets both variables to the same code so that a command needing the service level finds a
    // match. No names are removed, and standard input stays a closed pipe.
    return {{std::string("TRELMO_SERVICE_CODE=") + kServiceCode,
             std::string("TRELMO_ACCESS_CODE=") + kServiceCode},
            {},
            {}};
}

// Each test gets its own simulator process, port and temporary directory.
class CliSession : public testing::Test
{
protected:
    void SetUp() override
    {
        // With --trace the simulator logs what it receives on its error output; the port check at
        // the end of OutOfRangeOrBrokenFilesSendNothing reads that log.
        m_sim = std::make_unique<simtest::SimProcess>(std::vector<std::string>{"--trace"});
        // The simulator's first output line is the port path every run is given.
        m_port = m_sim->readLine();
        ASSERT_FALSE(m_port.empty());
    }

    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // If the file cannot be opened, the result is an empty object and the caller's checks fail on
    // it.
    QJsonObject readJson(const std::string& name)
    {
        QFile file(QString::fromStdString(m_dir.path(name)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    void writeJson(const std::string& name, const QJsonObject& object)
    {
        QFile file(QString::fromStdString(m_dir.path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson());
    }

    // Files named in the tests are placed here through path(name).
    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_port;
};

// Every command once with the sanitizers' leak scan at exit, which the other runs skip for time
// (the runs ended by a signal keep it): a leak fails the run with the sanitizer's report.
TEST_F(CliSession, EveryCommandEndsWithoutALeak)
{
    // Saved by the params save run and read back by the params load run that follows it in the
    // table.
    const std::string saved = m_dir.path("leak-check.json");
    struct Run
    {
        std::vector<std::string> command;
        int exitCode;
    };
    // Runs in order against one simulator: the load reads the file written by the save before it,
    // and emission off follows emission on.
    const std::vector<Run> runs = {
        {{"status"}, 0},
        {{"--json", "info"}, 0},
        {{"--csv", "watch", "--interval", "0.1", "--count", "2"}, 0},
        {{"set", "pulse-width", "120"}, 0},
        {{"emission", "on", "--confirm"}, 0},
        {{"emission", "off"}, 0},
        {{"params", "save", saved}, 0},
        {{"params", "load", saved}, 0},
        {{"set", "fan-high", "999"}, 1}, // out of range: ends before the line is opened
    };
    for (const Run& run : runs) {
        std::vector<std::string> args{"--port", m_port};
        // Every command gets the simulator's port put in front of it.
        args.insert(args.end(), run.command.begin(), run.command.end());
        const CliResult result = clitest::runCliScanningLeaks(args, serviceLevel());
        EXPECT_EQ(result.exitCode, run.exitCode) << run.command.front() << ": " << result.err;
        // Checked apart from the exit code, since a leak report has to show up on standard error.
        EXPECT_EQ(result.err.find("LeakSanitizer"), std::string::npos) << result.err;
    }
}

TEST_F(CliSession, SaveChangeLoadLeavesTheNewValueInTheLaser)
{
    const std::string saved = m_dir.path("saved.json");
    const CliResult save = runCli({"--port", m_port, "params", "save", saved});
    ASSERT_EQ(save.exitCode, 0) << save.err;
    QJsonObject params = readJson("saved.json");
    QJsonArray values = params.value("system_parameters").toArray();
    // A saved file holds exactly 27 system parameters.
    ASSERT_EQ(values.size(), 27);
    EXPECT_TRUE(params.value("serial_number").isString());
    EXPECT_FALSE(params.value("firmware").toString().isEmpty());
    EXPECT_TRUE(params.value("saved_at").toString().endsWith('Z'));

    // Picks whichever of 77 and 78 differs from the current value, so the load always changes
    // something. For example, a saved 77 becomes 78.
    const int changed = values.at(2).toInt() == 77 ? 78 : 77; // field 3, 0 to 100
    values.replace(2, changed);
    params.insert("system_parameters", values);
    writeJson("changed.json", params);
    // Loading needs the service level; saving does not.
    const CliResult load =
        runCli({"--port", m_port, "params", "load", m_dir.path("changed.json")}, serviceLevel());
    EXPECT_EQ(load.exitCode, 0) << load.err;
    // The confirmation ends with the 27th value padded to three digits. For example, 5 is shown as
    // "(005)".
    EXPECT_EQ(load.out, "27 system parameters written, confirmed by the laser (" +
                            QString::number(values.at(26).toInt()).rightJustified(3, '0').toStdString() +
                            ")\n");

    // A fresh save after the load must hold the edited array exactly, which shows the laser kept
    // the change.
    ASSERT_EQ(runCli({"--port", m_port, "params", "save", m_dir.path("after.json")}).exitCode, 0);
    EXPECT_EQ(readJson("after.json").value("system_parameters").toArray(), values);
}

TEST_F(CliSession, LaserTextsMakeValidJson)
{
    // A serial number with JSON's own marks in it comes back unchanged through info --json.
    const std::string serial = R"(SN"7\x{1})";
    // Setting the serial number needs the service level. The info run after it does not.
    CliEnvironment env = serviceLevel();
    ASSERT_EQ(runCli({"--port", m_port, "set", "serial-number", serial}, env).exitCode, 0);
    const CliResult info = runCli({"--port", m_port, "--json", "info"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // A parse failure gives a null document, and the message and raw output then explain why.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(info.out), &error);
    ASSERT_FALSE(document.isNull()) << error.errorString().toStdString() << "\n" << info.out;
    EXPECT_EQ(document.object().value("serial_number").toString().toStdString(), serial);
}

TEST_F(CliSession, OutOfRangeOrBrokenFilesSendNothing)
{
    ASSERT_EQ(runCli({"--port", m_port, "params", "save", m_dir.path("saved.json")}).exitCode, 0);
    const QJsonObject good = readJson("saved.json");

    struct Broken
    {
        const char* name;
        int field; // -1: the file is broken otherwise
        QJsonValue value;
        const char* message;
    };
    // field is the array index counted from 0, while the messages count from 1. Index 1 is
    // reported as "field 2 (pre-mark)", and index 26 as "field 27".
    const Broken broken[] = {
        {"pre-mark above its range", 1, 300,
         "field 2 (pre-mark) is 300, outside 90 to 250; nothing was sent"},
        {"laser bias above its range", 22, 13,
         "field 23 (laser bias) is 13, outside 0 to 12; nothing was sent"},
        {"negative cut-off", 26, -1, "field 27 (cut-off entry 19) is -1, outside 0 to 999; nothing was sent"},
        {"fraction", 0, 1.5, "field 1 (pre-simmer) is not a whole number; nothing was sent"},
        {"text", 5, "20", "field 6 (pump-temperature limit) is not a whole number"},
        {"26 values", -1, {}, "holds 26 values, not 27"},
    };
    for (const Broken& b : broken) {
        // Each case starts again from the good file, so only one fault is present at a time.
        QJsonObject file = good;
        QJsonArray values = file.value("system_parameters").toArray();
        // A field of -1 drops the last value, which leaves 26 values and gives the count error.
        if (b.field >= 0)
            values.replace(b.field, b.value);
        else
            values.removeLast();
        file.insert("system_parameters", values);
        writeJson("broken.json", file);
        const CliResult load =
            runCli({"--port", m_port, "params", "load", m_dir.path("broken.json")}, serviceLevel());
        EXPECT_EQ(load.exitCode, 1) << b.name;
        EXPECT_NE(load.err.find(b.message), std::string::npos) << b.name << ": " << load.err;
    }
    // One file is cut off in the middle of the JSON; the other is valid JSON without the
    // system_parameters key.
    for (const auto& [name, content] : {std::pair{"notjson.json", "{\"system_parameters\": ["},
                                        std::pair{"nokey.json", "{\"params\": []}"}}) {
        QFile file(QString::fromStdString(m_dir.path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        EXPECT_EQ(runCli({"--port", m_port, "params", "load", m_dir.path(name)}, serviceLevel()).exitCode, 1);
    }
    // A file that does not exist fails as unreadable with exit 1.
    const CliResult missing =
        runCli({"--port", m_port, "params", "load", m_dir.path("none.json")}, serviceLevel());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read it"), std::string::npos) << missing.err;

    // Without the service code a good file is not sent either.
    const CliResult noCode = runCli({"--port", m_port, "params", "load", m_dir.path("saved.json")},
                                    {{}, {"TRELMO_ACCESS_CODE"}, {}});
    // The access code is removed and standard input is a closed pipe, so the load has no code and
    // stops with exit 1.
    EXPECT_EQ(noCode.exitCode, 1);
    EXPECT_NE(noCode.err.find("params load needs the service access code"), std::string::npos) << noCode.err;

    // No load in this test may reach the simulator, so its trace must not contain this entry.
    EXPECT_EQ(m_sim->errorOutput().find("<- $66"), std::string::npos) << m_sim->errorOutput();
}

TEST_F(CliSession, WrongWriteTokenIsRefused)
{
    ASSERT_EQ(runCli({"--port", m_port, "params", "save", m_dir.path("saved.json")}).exitCode, 0);
    CliEnvironment env = serviceLevel();
    // The runs keep the service level but add a write token, so the refusal comes back from the
    // laser as exit 4 and not as an input error.
    env.set.push_back("TRELMO_WRITE_TOKEN=ZZ99");
    const CliResult load = runCli({"--port", m_port, "params", "load", m_dir.path("saved.json")}, env);
    EXPECT_EQ(load.exitCode, 4) << load.err;
    EXPECT_NE(load.err.find("the laser refused the system parameters"), std::string::npos) << load.err;
}

TEST_F(CliSession, UnwritableSaveFileIsAnInputError)
{
    // The parent directories do not exist, so writing fails and the run reports an input error
    // with exit 1.
    const CliResult save = runCli({"--port", m_port, "params", "save", m_dir.path("no/such/dir/p.json")});
    EXPECT_EQ(save.exitCode, 1);
    EXPECT_NE(save.err.find("cannot write it"), std::string::npos) << save.err;
}

TEST(CliLine, HungUpLineEndsTheRunAsNoReply)
{
    // This simulator is started with --hangup and has no fixture.
    simtest::SimProcess sim({"--hangup"});
    const std::string port = sim.readLine();
    ASSERT_FALSE(port.empty());
    const CliResult status = runCli({"--port", port, "status"});
    // A line that goes away counts as no reply, which is exit 3.
    EXPECT_EQ(status.exitCode, 3);
    EXPECT_EQ(status.err,
              "trelmo-cli: no reply to $12;* from " + port + ": the line went away (hung up or unplugged)\n");
    // The failure is reported once, on exactly one line.
    EXPECT_EQ(std::count(status.err.begin(), status.err.end(), '\n'), 1) << status.err;
}

// An owner that answers every message with 0, only so that OpenDevice has a target to open the
// port with.
class NoOwner : public fw::MessageTarget
{
public:
    std::intptr_t onMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
};

TEST_F(CliSession, PortHeldByThePanelIsRefusedWithTheReason)
{
    NoOwner owner;
    serial::CSerialPort panelPort;
    // The port is opened inside the test process, so the child run meets a port already held.
    ASSERT_TRUE(panelPort.OpenDevice(&owner, m_port, 1));
    const CliResult status = runCli({"--port", m_port, "status"});
    EXPECT_EQ(status.exitCode, 2);
    EXPECT_NE(status.err.find(m_port + " is held by another program"), std::string::npos) << status.err;
    panelPort.ReleasePort();
    // Once released, the same port serves a run again, which shows the refusal was only the hold.
    EXPECT_EQ(runCli({"--port", m_port, "status"}).exitCode, 0);
}

TEST_F(CliSession, PortHeldByASecondCliIsRefusedAndCtrlCEndsWatch)
{
    QProcess watcher;
    watcher.start(QString::fromStdString(clitest::cliProgram()),
                  {"--port", QString::fromStdString(m_port), "--csv", "watch", "--interval", "0.05"});
    ASSERT_TRUE(watcher.waitForStarted());
    // The second line is the first sample: the watcher holds the port by then.
    QByteArray seen;
    // Reads until two lines have come or 10 s pass with no output. Only after the first sample
    // line is the port surely held.
    while (seen.count('\n') < 2 && watcher.waitForReadyRead(10'000))
        seen += watcher.readAllStandardOutput();
    ASSERT_GE(seen.count('\n'), 2) << seen.toStdString();

    const CliResult second = runCli({"--port", m_port, "status"});
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.err.find(m_port + " is held by another program"), std::string::npos) << second.err;

    ::kill(static_cast<pid_t>(watcher.processId()), SIGINT);
    // SIGINT must end watch normally with exit 0 and free the port for the status run after it.
    ASSERT_TRUE(watcher.waitForFinished(10'000));
    EXPECT_EQ(watcher.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(watcher.exitCode(), 0) << watcher.readAllStandardError().toStdString();
    EXPECT_EQ(runCli({"--port", m_port, "status"}).exitCode, 0);
}

TEST_F(CliSession, CodeTypedAtTheHiddenPromptIsNotEchoed)
{
    testing_support::PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isOpen());
    // A terminal as a user has it: what is typed is echoed, line by line.
    {
        // The echo settings are made on the terminal's other end. If trelmo-cli did not turn echo
        // off, the typed code would show up in the terminal's output.
        const int slave = ::open(terminal.path().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        termios cooked{};
        ASSERT_EQ(::tcgetattr(slave, &cooked), 0);
        cooked.c_lflag |= ECHO | ICANON;
        ASSERT_EQ(::tcsetattr(slave, TCSANOW, &cooked), 0);
        ::close(slave);
    }
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no access code in the environment but a service code to match, trelmo-cli has to ask
    // for the code on its terminal.
    env.remove("TRELMO_ACCESS_CODE");
    env.insert("TRELMO_SERVICE_CODE", kServiceCode);
    cli.setProcessEnvironment(env);
    cli.setStandardInputFile(QString::fromStdString(terminal.path()));
    cli.start(QString::fromStdString(clitest::cliProgram()),
              {"--port", QString::fromStdString(m_port), "set", "fan-high", "70"});
    // The prompt is written to standard error, so that is the channel read while waiting for it.
    cli.setReadChannel(QProcess::StandardError);
    QByteArray prompt;
    while (!prompt.contains("Access code for set fan-high: ") && cli.waitForReadyRead(10'000))
        prompt += cli.readAllStandardError();
    ASSERT_TRUE(prompt.contains("Access code for set fan-high: ")) << prompt.toStdString();

    // Typed only after the prompt appears, so the input reaches trelmo-cli while echo is already
    // off.
    ASSERT_TRUE(terminal.write(std::string(kServiceCode) + "\n"));
    ASSERT_TRUE(cli.waitForFinished(10'000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(cli.readAllStandardOutput().toStdString(), "fan-high: 70 (confirmed)\n");
    // Nothing the terminal sends back may contain the code that was typed.
    EXPECT_EQ(terminal.readAvailable().find(kServiceCode), std::string::npos);
}

} // namespace
