// The status recording end to end: the panel with its service record, the real port object on
// a pseudo-terminal and the laser simulator at the far end. Polls are driven on virtual time
// (each tick then waits for the real replies), so no test waits for a real poll period; the
// kill test runs the real program.
#include "LaserSim.h"

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/LinkTimers.h"
#include "protocol/StatusCsv.h"
#include "res/resource.h"
#include "support/CommaLocale.h"
#include "support/WaitFor.h"
#include "trend/ServiceRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <QFileInfo>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testing_support::waitFor;

// The rows of a recording, split into their columns (the header is checked and left out).
std::vector<QStringList> rowsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    std::vector<QStringList> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            rows.push_back(QString::fromUtf8(lines[i]).split(QLatin1Char(',')));
    }
    EXPECT_EQ(lines.value(0).toStdString(), protocol::kStatusCsvHeader);
    return rows;
}

// The real program, offscreen, connected at start to the simulator and recording to `target`;
// `extra` ("NAME=value") is added to its environment.
void startRecordingPanel(QProcess& trelmo, const LaserSim& sim, const QTemporaryDir& dir,
                         const QString& target, const std::vector<std::string>& extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const std::string& entry : extra) {
        const auto eq = entry.find('=');
        env.insert(QString::fromStdString(entry.substr(0, eq)), QString::fromStdString(entry.substr(eq + 1)));
    }
    env.insert(QStringLiteral("TRELMO_COM1"), sim.ptyPath());
    env.insert(QStringLiteral("TRELMO_CONNECT_AT_START"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    trelmo.setProcessEnvironment(env);
    trelmo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    trelmo.start(QStringLiteral(TRELMO_PROGRAM), {QStringLiteral("--record"), target});
}

enum Column
{
    kTime,
    kPower,
    kPulseWidth,
    kPrr,
    kBoardTemp,
    kPumpTemp,
    kDb25,
    kMo,
    kPa,
    kAlarm1
};

class RecordingEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(sim.start()) << sim.error().toStdString();
        qputenv("TRELMO_COM1", sim.ptyPath().toLocal8Bit());
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        record = std::make_unique<trend::ServiceRecord>(dlg.get(), boxes);
        dlg->SetServiceRecord(record.get());
        dlg->create();
    }
    void TearDown() override
    {
        record.reset();
        dlg.reset();
        sim.stop();
        qunsetenv("TRELMO_COM1");
    }

    // Connects, lets the read-out finish and the start timer fire.
    void connect()
    {
        qobject_cast<QAbstractButton*>(dlg->item(IDC_CONNECT))->click();
        ASSERT_EQ(dlg->m_bPortOpen, 1);
        ASSERT_TRUE(waitFor(
            [&] { return dlg->itemText(IDC_FEEDBACK_PROMPT) == QStringLiteral("GUI初始化完成"); }, 15s));
        clock.advance(protocol::kStartDelayMs);
    }
    // One poll tick on virtual time, then the whole status chain over the real line.
    void poll()
    {
        const std::size_t before = record->history().samples().size();
        clock.advance(protocol::kFastPollMs);
        ASSERT_TRUE(waitFor([&] { return record->history().samples().size() > before; }, 10s)) << "no sample";
    }

    QTemporaryDir dir;
    LaserSim sim;
    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
    std::unique_ptr<trend::ServiceRecord> record;
};

TEST_F(RecordingEndToEnd, RowsCarryWhatTheLaserReportsAndFollowItsChanges)
{
    const QString path = dir.filePath(QStringLiteral("status.csv"));
    ASSERT_TRUE(record->startRecording(path));
    connect();
    for (int i = 0; i < 3; ++i)
        poll();
    ASSERT_TRUE(sim.command(QStringLiteral("set power 40"))) << sim.error().toStdString();
    ASSERT_TRUE(sim.command(QStringLiteral("set alarm 3 1"))) << sim.error().toStdString();
    ASSERT_TRUE(sim.command(QStringLiteral("set db25 200"))) << sim.error().toStdString();
    ASSERT_TRUE(sim.command(QStringLiteral("set mo 1"))) << sim.error().toStdString();
    for (int i = 0; i < 2; ++i)
        poll();

    const std::vector<QStringList> rows = rowsOf(path);
    ASSERT_EQ(rows.size(), 5u);
    for (const QStringList& row : rows) {
        ASSERT_EQ(row.size(), 15) << row.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(QDateTime::fromString(row[kTime], Qt::ISODateWithMs).isValid())
            << row[kTime].toStdString();
        // The simulator's power-on state: the external interface sets pulse width and PRR.
        EXPECT_EQ(row[kPulseWidth], QStringLiteral("100"));
        EXPECT_EQ(row[kPrr], QStringLiteral("30"));
        EXPECT_EQ(row[kPa], QStringLiteral("0"));
    }
    const std::pair<int, std::array<const char*, 5>> columns[] = {
        {kPower, {"0", "0", "0", "40", "40"}},
        {kDb25, {"5", "5", "5", "200", "200"}},
        {kMo, {"0", "0", "0", "1", "1"}},
        {kAlarm1 + 2, {"0", "0", "0", "1", "1"}},
    };
    for (const auto& [column, values] : columns) {
        for (std::size_t r = 0; r < rows.size(); ++r)
            EXPECT_EQ(rows[r][column].toStdString(), values[r]) << "row " << r << ", column " << column;
    }
    // The temperatures are the ones the panel shows after the last chain.
    EXPECT_EQ(rows.back()[kBoardTemp], dlg->itemText(IDC_LIVE_BOARD_TEMP));
    EXPECT_EQ(rows.back()[kPumpTemp], dlg->itemText(IDC_LIVE_PUMP_TEMP));
    // Rows are in time order.
    for (std::size_t r = 1; r < rows.size(); ++r)
        EXPECT_LE(rows[r - 1][kTime], rows[r][kTime]);
    ASSERT_EQ(record->history().changes().size(), 1u);
    EXPECT_EQ(record->history().changes()[0].alarm, 2);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RecordingEndToEnd, ARecordingIsContinuedAndAForeignFileRefused)
{
    const QString path = dir.filePath(QStringLiteral("status.csv"));
    const QString foreign = dir.filePath(QStringLiteral("foreign.csv"));
    {
        QFile file(foreign);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("time,power\n");
    }
    ASSERT_TRUE(record->startRecording(path));
    connect();
    poll();
    poll();
    record->stopRecording();
    poll(); // not recorded
    ASSERT_TRUE(record->startRecording(path));
    poll();
    record->stopRecording();
    EXPECT_EQ(rowsOf(path).size(), 3u);

    EXPECT_FALSE(record->startRecording(foreign));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.requests().back().text.contains(QStringLiteral("不是状态记录")));
    poll();
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("time,power\n"));
    EXPECT_FALSE(record->isRecording());
}

TEST_F(RecordingEndToEnd, AnUnwritablePathGivesAMessageAndThePanelPollsOn)
{
    const QString path = dir.filePath(QStringLiteral("missing/status.csv"));
    EXPECT_FALSE(record->startRecording(path));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.requests().back().text, QStringLiteral("无法写入记录文件 %1：文件夹不存在").arg(path));
    connect();
    poll();
    poll();
    EXPECT_FALSE(record->isRecording());
    EXPECT_EQ(dlg->m_bConnected, 1);
}

// The real program, recording from its command line, killed as a service manager or a
// shutdown kills it: every chain that it completed is a whole row in the file.
TEST(RecordingProgram, SigtermWhileRecordingLosesNoRow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LaserSim sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--trace")})) << sim.error().toStdString();
    const QString path = dir.filePath(QStringLiteral("status.csv"));

    QProcess trelmo;
    startRecordingPanel(trelmo, sim, dir, path);
    ASSERT_TRUE(trelmo.waitForStarted(10000));
    // Counted without checking: the program may be writing the header at that moment.
    const auto linesWritten = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    ASSERT_TRUE(waitFor([&] { return linesWritten() >= 5; }, 30s)) << "the program recorded no rows";

    trelmo.terminate(); // SIGTERM
    ASSERT_TRUE(trelmo.waitForFinished(10000));

    // Each "$37;*" reply the simulator wrote ends one chain; the last may still have been on
    // its way when the signal came.
    const auto replies = static_cast<std::size_t>(sim.log().count(QStringLiteral("-> $37;")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.endsWith('\n')) << "the last row is whole";
    const std::vector<QStringList> rows = rowsOf(path);
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), 15) << row.join(QLatin1Char(',')).toStdString();
    EXPECT_LE(rows.size(), replies);
    EXPECT_GE(rows.size() + 1, replies);
}

// Qt gives the C library the environment's locale at start. Under one whose decimal mark is a
// comma, the recording still writes 7.5 with a point, and every row keeps its 15 columns.
TEST(RecordingProgram, RowsKeepTheirPointUnderACommaLocale)
{
    const testing_support::CommaLocale& comma = testing_support::commaLocale();
    if (!comma.unavailable.empty())
        GTEST_SKIP() << comma.unavailable;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LaserSim sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--trace")})) << sim.error().toStdString();
    ASSERT_TRUE(sim.command(QStringLiteral("wrong 13 always 7.5"))); // the power reading
    const QString path = dir.filePath(QStringLiteral("status.csv"));

    QProcess trelmo;
    startRecordingPanel(trelmo, sim, dir, path, comma.environment);
    ASSERT_TRUE(trelmo.waitForStarted(10000));
    const auto linesWritten = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    ASSERT_TRUE(waitFor([&] { return linesWritten() >= 3; }, 30s)) << "the program recorded no rows";
    trelmo.terminate();
    ASSERT_TRUE(trelmo.waitForFinished(10000));

    const std::vector<QStringList> rows = rowsOf(path);
    ASSERT_GE(rows.size(), 2U);
    for (const QStringList& row : rows) {
        ASSERT_EQ(row.size(), 15) << row.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(row[kPower], QStringLiteral("7.5"));
    }
}

// `--record` on a named pipe that nobody reads: the program refuses it with its box and polls
// on, and a SIGTERM still closes it with the disconnect frame.
TEST(RecordingProgram, ANamedPipeIsRefusedWithoutHoldingThePanel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LaserSim sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--trace")})) << sim.error().toStdString();
    const QString fifo = dir.filePath(QStringLiteral("status.csv"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    QProcess trelmo;
    startRecordingPanel(trelmo, sim, dir, fifo);
    ASSERT_TRUE(trelmo.waitForStarted(10000));
    const bool polled = waitFor([&] { return sim.log().count(QStringLiteral("-> $37;")) >= 2; }, 30s);
    trelmo.terminate();
    const bool ended = trelmo.waitForFinished(10000);
    if (!ended) {
        trelmo.kill();
        trelmo.waitForFinished();
    }
    EXPECT_TRUE(polled) << "the panel did not poll";
    ASSERT_TRUE(ended) << "SIGTERM did not end the program";
    EXPECT_EQ(trelmo.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(sim.log().contains(QStringLiteral("$30;0*"))) << "the disconnect frame";
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

// A reader that goes away never kills the program: SIGPIPE is ignored from the start.
TEST(RecordingProgram, APipeWithoutReaderDoesNotKillTheProgram)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]); // the reader is gone before the program writes
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::execl(TRELMO_PROGRAM, TRELMO_PROGRAM, "--version", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status));
}

} // namespace
