// trelmo-cli end to end where the world around it fails or interferes: standard output on a full
// disk, signals while it waits, input files that are no files, secrets and raw bytes in its
// messages. Each fault is a small fixture: /dev/full, a file-size limit, a named pipe, a signal
// to the real process, a pseudo-terminal as the operator's terminal.
#include "CliRunner.h"
#include "protocol/LinkWatchdog.h"
#include "sim/SimProcess.h"
#include "support/CommaLocale.h"
#include "support/PseudoTerminal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using clitest::CliEnvironment;
using clitest::CliResult;
using clitest::runCli;

constexpr const char* kServiceCode = "Svc-Test-42";
constexpr int kFinishMs = 10'000; // far below the 60 s reply timeout the waits below use

CliEnvironment serviceLevel()
{
    return {{std::string("TRELMO_SERVICE_CODE=") + kServiceCode,
             std::string("TRELMO_ACCESS_CODE=") + kServiceCode},
            {},
            {}};
}

long lineCount(const std::string& text)
{
    return std::count(text.begin(), text.end(), '\n');
}

// Whether a lock file names `device` (Qt's serial port takes "LCK..<name>" in the first lock
// directory it may write, the name with its slashes turned into underscores).
bool lockFileExists(const std::string& device)
{
    QString name = QString::fromStdString(device);
    if (name.startsWith(QStringLiteral("/dev/")))
        name = name.mid(5);
    name.replace(u'/', u'_');
    for (const QString& dir : {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"), QDir::tempPath()})
        if (QFileInfo::exists(dir + QStringLiteral("/LCK..") + name))
            return true;
    return false;
}

class CliFaults : public testing::Test
{
protected:
    void startSimulator(const std::vector<std::string>& options, const std::vector<std::string>& env = {})
    {
        std::vector<std::string> args = {"--trace"};
        args.insert(args.end(), options.begin(), options.end());
        m_sim = std::make_unique<simtest::SimProcess>(args, env);
        m_port = m_sim->readLine();
        ASSERT_FALSE(m_port.empty());
    }

    void writeFile(const std::string& name, const std::string& content)
    {
        QFile file(QString::fromStdString(m_dir.path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), qint64(content.size()));
    }

    std::string savedParams()
    {
        const CliResult save = runCli({"--port", m_port, "params", "save", m_dir.path("saved.json")});
        EXPECT_EQ(save.exitCode, 0) << save.err;
        QFile file(QString::fromStdString(m_dir.path("saved.json")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    [[nodiscard]] bool laserGotAWrite() const
    {
        return m_sim->errorOutput().find("<- $66") != std::string::npos;
    }

    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_port;
};

TEST_F(CliFaults, StandardOutputOnAFullDeviceIsAFailure)
{
    startSimulator({});
    const std::vector<std::vector<std::string>> commands = {
        {"status"},
        {"--json", "info"},
        {"--csv", "watch", "--count", "2", "--interval", "0"},
        {"set", "pulse-width", "120"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.back());
        std::vector<std::string> args = {"--port", m_port};
        args.insert(args.end(), command.begin(), command.end());
        const CliResult result = runCli(args, {}, {.stdoutPath = "/dev/full"});
        EXPECT_EQ(result.exitCode, 6);
        EXPECT_EQ(result.err, "trelmo-cli: cannot write standard output: No space left on device\n");
    }
}

TEST_F(CliFaults, WatchIntoAFullFileStopsAndSaysSo)
{
    startSimulator({});
    // The header and a dozen rows fit.
    const clitest::CliPlacement fullDisk{.stdoutPath = m_dir.path("status.csv"), .fileSizeLimit = 1000};
    const CliResult result =
        runCli({"--port", m_port, "--csv", "watch", "--count", "200", "--interval", "0"}, {}, fullDisk);
    EXPECT_EQ(result.exitCode, 6);
    EXPECT_EQ(result.err, "trelmo-cli: cannot write standard output: File too large\n");
    QFile file(QString::fromStdString(fullDisk.stdoutPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_LE(written.size(), 1000);
    EXPECT_GE(written.count('\n'), 2) << "the rows before the disk filled are there";
}

// A reader that goes away on purpose is no failure: `watch | head -n 3` ends as the other
// programs of a pipeline end, killed by SIGPIPE (a shell's 141) without a message, and the port
// is released. A full disk is still told (above).
TEST_F(CliFaults, WatchIntoHeadEndsQuietly)
{
    startSimulator({});
    for (const char* format : {"--csv", "--json", "--text"}) {
        SCOPED_TRACE(format);
        const std::string errors = m_dir.path("errors.txt");
        QProcess shell;
        shell.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"),
                     QStringLiteral(R"("$0" --port "$1" $2 watch --interval 0 2>"$3" | head -n 3; )"
                                    R"(echo "status ${PIPESTATUS[0]}")"),
                     QString::fromStdString(clitest::cliProgram()), QString::fromStdString(m_port),
                     QString::fromLatin1(format == std::string("--text") ? "" : format),
                     QString::fromStdString(errors)});
        ASSERT_TRUE(shell.waitForFinished(kFinishMs)) << "watch went on after its reader left";
        const std::string out = shell.readAllStandardOutput().toStdString();
        EXPECT_EQ(lineCount(out), 4) << out;
        EXPECT_TRUE(out.ends_with("\nstatus 141\n")) << out;
        QFile said(QString::fromStdString(errors));
        ASSERT_TRUE(said.open(QIODevice::ReadOnly));
        EXPECT_EQ(said.readAll().toStdString(), "");
        EXPECT_FALSE(lockFileExists(m_port)) << "lock file left behind";
    }
}

// Qt hands the environment's locale to the C library at start. Under one whose decimal mark is
// a comma the cli still reads "0.5" and writes 7.5 as every other locale does, in each format.
TEST_F(CliFaults, NumbersAreTheSameUnderACommaLocale)
{
    const testing_support::CommaLocale& comma = testing_support::commaLocale();
    if (!comma.unavailable.empty())
        GTEST_SKIP() << comma.unavailable;
    startSimulator({"--wrong=13,always,7.5"}); // the power reading
    const CliEnvironment env{comma.environment, {}, {}};
    struct Case
    {
        std::vector<std::string> command;
        int exitCode;
        std::string shown; // in standard output, or on standard error for a refusal
    };
    const Case cases[] = {
        {{"watch", "--interval", "0.25", "--count", "2"}, 0, "     7.5 "},
        {{"--csv", "watch", "--interval=0.25", "--count", "1"}, 0, ",7.5,"},
        {{"--json", "watch", "--interval", "1e-1", "--count", "1"}, 0, "\"power\":7.5,"},
        {{"--json", "status"}, 0, "\"power\":7.5,"},
        {{"status"}, 0, "power                      7.5 %\n"},
        {{"--csv", "status"}, 0, ",7.5,"},
        // The locale's own mark is no decimal mark here.
        {{"watch", "--interval", "0,5", "--count", "1"},
         1,
         "trelmo-cli: --interval needs seconds from 0 to 86400, such as 0.5 (see trelmo-cli --help)\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--port", m_port};
        args.insert(args.end(), c.command.begin(), c.command.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult result = runCli(args, env);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        if (c.exitCode == 0) {
            EXPECT_NE(result.out.find(c.shown), std::string::npos) << result.out;
            EXPECT_EQ(result.out.find("7,5"), std::string::npos) << result.out;
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_EQ(result.err, c.shown);
        }
        if (c.command.front() == "--json") {
            QJsonParseError error{};
            const QByteArray firstLine =
                QByteArray::fromStdString(result.out.substr(0, result.out.find('\n')));
            const QJsonDocument json = QJsonDocument::fromJson(firstLine, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out;
            EXPECT_EQ(json.object().value(QStringLiteral("power")).toDouble(), 7.5);
        }
    }
}

// Signals end watch at once even while it waits for a reply (60 s here), release the port and
// its lock file, and end with 0: they are how a watch is ended.
TEST_F(CliFaults, SignalsEndWatchAtOnceWhileItWaitsForAReply)
{
    startSimulator({"--silent"});
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess watcher;
        watcher.start(QString::fromStdString(clitest::cliProgram()),
                      {"--port", QString::fromStdString(m_port), "--timeout", "60000", "--csv", "watch"});
        ASSERT_TRUE(watcher.waitForStarted());
        static int ignored = 0;
        ASSERT_TRUE(m_sim->waitForError("silent: request ignored", ++ignored)) << m_sim->errorOutput();
        EXPECT_TRUE(lockFileExists(m_port)) << "the watcher holds the port";

        ::kill(static_cast<pid_t>(watcher.processId()), signal);
        ASSERT_TRUE(watcher.waitForFinished(kFinishMs)) << "still waiting for the reply";
        EXPECT_EQ(watcher.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(watcher.exitCode(), 0) << watcher.readAllStandardError().toStdString();
        EXPECT_EQ(watcher.readAllStandardError().toStdString(), "");
        EXPECT_FALSE(lockFileExists(m_port)) << "lock file left behind";
    }
}

TEST_F(CliFaults, ASignalWhileAnotherCommandWaitsEndsItWithOneLine)
{
    startSimulator({"--silent"});
    QProcess status;
    status.start(QString::fromStdString(clitest::cliProgram()),
                 {"--port", QString::fromStdString(m_port), "--timeout", "60000", "status"});
    ASSERT_TRUE(status.waitForStarted());
    ASSERT_TRUE(m_sim->waitForError("silent: request ignored"));
    ::kill(static_cast<pid_t>(status.processId()), SIGTERM);
    ASSERT_TRUE(status.waitForFinished(kFinishMs));
    EXPECT_EQ(status.exitCode(), 130);
    EXPECT_EQ(status.readAllStandardError().toStdString(),
              "trelmo-cli: stopped by SIGTERM while waiting for the reply to $12;*\n");
    EXPECT_FALSE(lockFileExists(m_port));
}

// A terminal as a user has it: what is typed is echoed, line by line.
void makeCooked(const std::string& path)
{
    const int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios cooked{};
    ASSERT_EQ(::tcgetattr(slave, &cooked), 0);
    cooked.c_lflag |= ECHO | ICANON;
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &cooked), 0);
    ::close(slave);
}

bool echoIsOn(const std::string& path)
{
    const int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios now{};
    const bool read = slave >= 0 && ::tcgetattr(slave, &now) == 0;
    if (slave >= 0)
        ::close(slave);
    return read && (now.c_lflag & ECHO) != 0;
}

TEST_F(CliFaults, ASignalAtTheHiddenPromptPutsTheEchoBack)
{
    startSimulator({});
    for (const auto& [signal, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}}) {
        SCOPED_TRACE(name);
        testing_support::PseudoTerminal terminal;
        ASSERT_TRUE(terminal.isOpen());
        makeCooked(terminal.path());
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("TRELMO_ACCESS_CODE");
        cli.setProcessEnvironment(env);
        cli.setStandardInputFile(QString::fromStdString(terminal.path()));
        cli.start(QString::fromStdString(clitest::cliProgram()),
                  {"--port", QString::fromStdString(m_port), "set", "fan-high", "70"});
        cli.setReadChannel(QProcess::StandardError);
        QByteArray prompt;
        while (!prompt.contains("Access code for set fan-high: ") && cli.waitForReadyRead(kFinishMs))
            prompt += cli.readAllStandardError();
        ASSERT_TRUE(prompt.contains("Access code for set fan-high: ")) << prompt.toStdString();
        EXPECT_FALSE(echoIsOn(terminal.path())) << "the prompt hides what is typed";

        ::kill(static_cast<pid_t>(cli.processId()), signal);
        ASSERT_TRUE(cli.waitForFinished(kFinishMs));
        EXPECT_EQ(cli.exitCode(), 130);
        EXPECT_TRUE(echoIsOn(terminal.path())) << "echo left off";
        prompt += cli.readAllStandardError();
        EXPECT_TRUE(
            prompt.endsWith(QByteArray("trelmo-cli: stopped by ") + name + " at the access-code prompt\n"))
            << prompt.toStdString();
        EXPECT_EQ(m_sim->errorOutput().find("<- $49"), std::string::npos) << "nothing was sent";
    }
}

TEST_F(CliFaults, ParamsLoadReadsOnlySmallRegularFiles)
{
    startSimulator({});
    const std::string saved = savedParams();
    ASSERT_EQ(::mkfifo(m_dir.path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", m_dir.path("zero.json").c_str()), 0);
    ASSERT_EQ(::mkdir(m_dir.path("folder.json").c_str(), 0700), 0);
    writeFile("large.json", saved + std::string(64 * 1024, ' '));

    struct Case
    {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"fifo", "fifo: not a regular file (give a file, or - for standard input)\n"},
        {"zero.json", "zero.json: not a regular file (give a file, or - for standard input)\n"},
        {"folder.json", "folder.json: not a regular file (give a file, or - for standard input)\n"},
        {"large.json", "large.json: larger than 64 KiB, more than any saved file holds\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CliResult load =
            runCli({"--port", m_port, "params", "load", m_dir.path(c.file)}, serviceLevel());
        EXPECT_EQ(load.exitCode, 1);
        EXPECT_EQ(load.err, "trelmo-cli: " + m_dir.path(c.message));
    }
    EXPECT_FALSE(laserGotAWrite());
}

TEST_F(CliFaults, DashIsStandardInputAndOutput)
{
    startSimulator({});
    const std::string saved = savedParams();

    const clitest::CliPlacement inDir{.workingDirectory = m_dir.path("")};
    const CliResult save = runCli({"--port", m_port, "params", "save", "-"}, {}, inDir);
    EXPECT_EQ(save.exitCode, 0) << save.err;
    const QJsonObject printed = QJsonDocument::fromJson(QByteArray::fromStdString(save.out)).object();
    EXPECT_EQ(printed.value("system_parameters").toArray().size(), 27) << save.out;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_dir.path("-")))) << "no file named -";

    CliEnvironment fromStdin = serviceLevel();
    fromStdin.stdinPath = m_dir.path("saved.json");
    const CliResult load = runCli({"--port", m_port, "params", "load", "-"}, fromStdin, inDir);
    EXPECT_EQ(load.exitCode, 0) << load.err;
    EXPECT_TRUE(load.out.starts_with("27 system parameters written, confirmed by the laser")) << load.out;
    EXPECT_TRUE(laserGotAWrite());
}

TEST_F(CliFaults, NumbersThatStrictJsonRefusesSendNothing)
{
    startSimulator({});
    const std::string saved = savedParams();
    const std::size_t array = saved.find('[');
    ASSERT_NE(array, std::string::npos);
    const std::size_t firstEnd = saved.find_first_of(",]", array);
    for (const std::string number : {"5.", "05", "+5", ".5", "5e", "-"}) {
        SCOPED_TRACE(number);
        std::string broken = saved;
        broken.replace(array + 1, firstEnd - array - 1, number);
        writeFile("broken.json", broken);
        const CliResult load =
            runCli({"--port", m_port, "params", "load", m_dir.path("broken.json")}, serviceLevel());
        EXPECT_EQ(load.exitCode, 1);
        EXPECT_NE(load.err.find("broken.json: not JSON"), std::string::npos) << load.err;
        EXPECT_EQ(lineCount(load.err), 1) << load.err;
    }
    EXPECT_FALSE(laserGotAWrite());
}

// The write token never reaches a message, whether the write goes unanswered or is refused.
TEST_F(CliFaults, TheWriteTokenIsMaskedInEveryMessage)
{
    const std::string token = "Zk9p";
    struct Case
    {
        const char* fault;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"--drop=66", 3, "trelmo-cli: no reply to $66;<token>,"},
        {"--ebody=66", 4, "trelmo-cli: the laser refused $66;<token>,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        startSimulator({c.fault}, {"TRELMO_WRITE_TOKEN=" + token});
        const std::string saved = savedParams();
        CliEnvironment env = serviceLevel();
        env.set.push_back("TRELMO_WRITE_TOKEN=" + token);
        const CliResult load =
            runCli({"--port", m_port, "--timeout", "300", "params", "load", m_dir.path("saved.json")}, env);
        EXPECT_EQ(load.exitCode, c.exitCode) << load.err;
        EXPECT_TRUE(load.err.starts_with(c.message)) << load.err;
        EXPECT_EQ(load.err.find(token), std::string::npos) << load.err;
        EXPECT_EQ(lineCount(load.err), 1) << load.err;
    }
}

// Bytes that make no whole reply ("$", two digits, ";" ... "*", no longer than the longest
// reply) never keep a laser present: watch on a line that only ever sends such bytes ends with
// 3 when the watchdog looks.
TEST(CliLine, BytesThatMakeNoReplyNeverKeepWatchGoing)
{
    const std::string overlong = "$99;" + std::string(protocol::kLongestReplyBody, '7') + "*";
    const std::string streams[] = {"\x01\x02 noise 0x55 \xff", "12;045*", "$x*", "$1;*", "$*", overlong};
    for (const std::string& stream : streams) {
        SCOPED_TRACE(stream.substr(0, 16));
        testing_support::PseudoTerminal laser;
        ASSERT_TRUE(laser.isOpen());
        QProcess watcher;
        watcher.start(
            QString::fromStdString(clitest::cliProgram()),
            {"--port", QString::fromStdString(laser.path()), "--csv", "watch", "--interval", "0.1"});
        ASSERT_TRUE(watcher.waitForStarted());
        // Far longer than the watchdog's two periods: a watch that is still running by then was
        // kept going by the bytes.
        for (int i = 0; i < 200 && !watcher.waitForFinished(50); ++i)
            (void)laser.write(stream);
        ASSERT_EQ(watcher.state(), QProcess::NotRunning) << "the bytes kept watch going";
        EXPECT_EQ(watcher.exitCode(), 3);
        EXPECT_NE(watcher.readAllStandardError().toStdString().find("within the watchdog's period"),
                  std::string::npos);
    }
}

// Control characters from the line are escaped wherever the cli quotes the laser: in a refusal
// on standard error and in the plain read-out on standard output. No escape sequence reaches
// the terminal and no reply forges a second line.
TEST_F(CliFaults, ControlCharactersFromTheLineAreEscaped)
{
    startSimulator({"--wrong=29,always,E\x1b[2J", "--ebody=34", "--wrong=34,always,\"\x1b[2J\nforged\"",
                    "--wrong=10,always,\x1b]0;owned\x07"});
    const CliResult refused = runCli({"--port", m_port, "set", "pulse-width", "100"});
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_EQ(refused.err, "trelmo-cli: the laser refused pulse-width 100 (it answered \"E\\x1b[2J\": no "
                           "changes while it emits)\n");
    const CliResult body = runCli({"--port", m_port, "set", "default-pulse-width", "100"});
    EXPECT_EQ(body.exitCode, 4);
    EXPECT_EQ(body.err, "trelmo-cli: the laser refused $34;100* (it answered \"E34;\\x1b[2J\\x0aforged\")\n");

    const CliResult info = runCli({"--port", m_port, "info"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out.find('\x1b'), std::string::npos);
    EXPECT_NE(info.out.find("serial number              \\x1b]0;owned\\x07\n"), std::string::npos)
        << info.out;
}

// A sim whose simmer-high value (200) was loaded down to 100, below its simmer maximum (200):
// a default simmer of 150 is sent (within the maximum) and clamped by the laser, which the
// output says instead of "confirmed".
TEST_F(CliFaults, AClampedDefaultSimmerIsNotReportedAsConfirmed)
{
    startSimulator({"--wrong=35,always,100"});
    std::string saved = savedParams();
    QJsonObject params = QJsonDocument::fromJson(QByteArray::fromStdString(saved)).object();
    QJsonArray values = params.value("system_parameters").toArray();
    values.replace(3, 100); // field 4, the simmer-high value
    params.insert("system_parameters", values);
    writeFile("lower.json", QJsonDocument(params).toJson().toStdString());
    ASSERT_EQ(runCli({"--port", m_port, "params", "load", m_dir.path("lower.json")}, serviceLevel()).exitCode,
              0);

    const CliResult text = runCli({"--port", m_port, "set", "default-simmer", "150"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "default-simmer: 100 (not compared: 150 is above the laser's simmer-high value, so "
                        "the laser clamps it)\n");
    const CliResult json = runCli({"--port", m_port, "--json", "set", "default-simmer", "150"});
    EXPECT_EQ(json.out,
              R"({"setting":"default-simmer","value":"150","answer":"100","compared":false,"resends":0})"
              "\n");
}

} // namespace
