// The panel with its service record: the two system-menu entries in both languages, a
// recording of the status chains that the line delivers, the messages of a recording that
// cannot start, and the trend window opened from the menu.
#include "trend/ServiceRecord.h"
#include "trend/TrendWindow.h"

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/LinkTimers.h"
#include "protocol/StatusCsv.h"
#include "res/resource.h"
#include "serial/SerialMessages.h"
#include "support/PseudoTerminal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineSeries>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include <QFileInfo>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

class ServiceRecordPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isOpen());
        ASSERT_TRUE(dir.isValid());
        // Points the panel's port at the pseudo-terminal before the dialog exists; TearDown unsets
        // it again so no later test inherits the path.
        qputenv("TRELMO_COM1", QByteArray::fromStdString(pty.path()));
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        record = std::make_unique<trend::ServiceRecord>(dlg.get(), boxes);
        record->setTrendViewFactory(trend::linkedTrendWindows());
        // The chooser stub records each title it is asked with and returns chosenPath as the
        // user's choice, so an empty chosenPath is how a test cancels the chooser.
        record->setFileChooser([this](QWidget*, const QString& title, const QString&) {
            chooserTitles.append(title);
            return chosenPath;
        });
        dlg->SetServiceRecord(record.get());
        dlg->create();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The record was built on dlg.get(), so it goes first, while the dialog it points at still
        // exists.
        record.reset();
        dlg.reset();
        qunsetenv("TRELMO_COM1");
    }

    // Entries are found by the id kept in each action's data, skipping separators; nullptr when no
    // entry carries `id`, which callers must check before use.
    QAction* menuItem(unsigned id) const
    {
        for (QAction* action : dlg->systemMenu()->actions())
            if (!action->isSeparator() && action->data().toUInt() == id)
                return action;
        return nullptr;
    }
    // Opens the system menu as the user does and picks the entry.
    void pick(unsigned id)
    {
        // Emits aboutToShow as opening the menu would, before the entry is looked up and
        // triggered.
        emit dlg->systemMenu()->aboutToShow();
        QAction* action = menuItem(id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }
    void connectAndPoll()
    {
        // The connect button must leave the port open (m_bPortOpen 1); advancing the virtual clock
        // by kStartDelayMs then lets the start delay pass without any real waiting.
        qobject_cast<QAbstractButton*>(dlg->item(IDC_CONNECT))->click();
        ASSERT_EQ(dlg->m_bPortOpen, 1);
        clock.advance(protocol::kStartDelayMs);
    }
    void reply(const std::string& body)
    {
        // Frames `body` as "$body*" and feeds it one byte at a time, as the serial port would
        // report it; the cast keeps bytes above 127 from arriving as negative values.
        for (char c : "$" + body + "*")
            dlg->onMessage(serial::WM_SERIAL_CHAR, static_cast<unsigned char>(c), dlg->m_nPort);
    }
    void statusChain(int power, const char* alarms = "000000")
    {
        // Nine replies in this fixed order make one complete chain: power goes in 13 and the six
        // alarm digits in 18. With power 45 the recorded row reads, after its first field, 45
        // (13), 100 (16), 30 (17), 29 (37), 26 (20), 5 (12), 0 (14), 1 (15), then the alarm
        // digits.
        for (const std::string& body :
             {std::string("12;5"), "13;" + std::to_string(power), std::string("14;0"), std::string("15;1"),
              std::string("16;100"), std::string("17;30"), std::string("18;") + alarms, std::string("20;26"),
              std::string("37;29")})
            reply(body);
    }
    // getline drops each newline, so the sizes seen exclude it; a file that cannot be opened gives
    // no lines.
    static std::vector<std::string> linesOf(const QString& path)
    {
        std::ifstream in(path.toStdString());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    [[nodiscard]] QString lastBoxText() const
    {
        // Empty when no box has been asked for yet.
        const auto requests = boxes.requests();
        return requests.empty() ? QString() : requests.back().text;
    }

    testing_support::PseudoTerminal pty;
    QTemporaryDir dir;
    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
    std::unique_ptr<trend::ServiceRecord> record;
    QString chosenPath;
    QStringList chooserTitles;
};

TEST_F(ServiceRecordPanel, MenuEntriesFollowTheRecordingAndTheLanguage)
{
    ASSERT_NE(menuItem(ID_RECORD_ITEM), nullptr);
    EXPECT_EQ(menuItem(ID_RECORD_ITEM)->text(), QStringLiteral("记录状态…"));
    EXPECT_EQ(menuItem(ID_TREND_ITEM)->text(), QStringLiteral("趋势图"));
    // Inserting the two entries must not move the about entry off the end of the system menu.
    EXPECT_EQ(dlg->systemMenu()->actions().back()->data().toUInt(), ID_ABOUT_ITEM)
        << "the about item stays last";

    chosenPath = dir.filePath(QStringLiteral("status.csv"));
    pick(ID_RECORD_ITEM);
    // Exactly one chooser call, titled in the default Chinese.
    EXPECT_EQ(chooserTitles, QStringList{QStringLiteral("记录状态到文件")});
    EXPECT_TRUE(record->isRecording());
    EXPECT_EQ(menuItem(ID_RECORD_ITEM)->text(), QStringLiteral("停止记录"));

    qobject_cast<QAbstractButton*>(dlg->item(IDC_LANGUAGE))->click();
    EXPECT_EQ(menuItem(ID_RECORD_ITEM)->text(), QStringLiteral("Stop recording"));
    EXPECT_EQ(menuItem(ID_TREND_ITEM)->text(), QStringLiteral("Trend"));

    pick(ID_RECORD_ITEM);
    EXPECT_FALSE(record->isRecording());
    EXPECT_EQ(menuItem(ID_RECORD_ITEM)->text(), QStringLiteral("Record status…"));

    chosenPath.clear(); // the user cancels the file chooser
    pick(ID_RECORD_ITEM);
    EXPECT_FALSE(record->isRecording());
    // A cancelled chooser neither starts a recording nor shows any box.
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ServiceRecordPanel, EachCompletedStatusChainIsOneRow)
{
    const QString path = dir.filePath(QStringLiteral("status.csv"));
    // Recording starts before the connection, so every chain delivered afterwards lands in the
    // file.
    ASSERT_TRUE(record->startRecording(path));
    connectAndPoll();
    statusChain(45);
    reply("12;5"); // a chain cut short by a lost reply records nothing
    reply("13;46");
    statusChain(47, "010000");

    const auto lines = linesOf(path);
    // Header plus one row per complete chain: the cut-short 12/13 pair between them adds none.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], protocol::kStatusCsvHeader);
    // Everything from the first comma on is compared, leaving out the first field.
    EXPECT_EQ(lines[1].substr(lines[1].find(',')), ",45,100,30,29,26,5,0,1,0,0,0,0,0,0");
    EXPECT_EQ(lines[2].substr(lines[2].find(',')), ",47,100,30,29,26,5,0,1,0,1,0,0,0,0");
    // What the panel shows and what it records come from the same replies.
    EXPECT_EQ(dlg->itemText(IDC_LIVE_POWER), QStringLiteral("47"));
    EXPECT_EQ(record->history().samples().size(), 2u);
    ASSERT_EQ(record->history().changes().size(), 1u);
    // "010000" sets the second alarm digit, which shows up as alarm 1 in the one recorded change.
    EXPECT_EQ(record->history().changes()[0].alarm, 1);
}

TEST_F(ServiceRecordPanel, ARecordingThatCannotStartSaysWhyInTheLanguageShown)
{
    const QString missing = dir.filePath(QStringLiteral("no-such-folder/status.csv"));
    const QString other = dir.filePath(QStringLiteral("notes.csv"));
    const QString fifo = dir.filePath(QStringLiteral("pipe.csv"));
    std::ofstream(other.toStdString()) << "date,remark\n";
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case
    {
        QString path;
        bool english;
        QString expected;
    };
    // Each refusal is checked in both languages: a missing folder, a folder, a file with some
    // other header, a named pipe and /dev/null.
    const Case cases[] = {
        {missing, false, QStringLiteral("无法写入记录文件 %1：文件夹不存在").arg(missing)},
        {missing, true,
         QStringLiteral("Cannot write the recording file %1: No such file or directory").arg(missing)},
        {dir.path(), false, QStringLiteral("无法写入记录文件 %1：这是一个文件夹").arg(dir.path())},
        {dir.path(), true,
         QStringLiteral("Cannot write the recording file %1: Is a directory").arg(dir.path())},
        {other, true, QStringLiteral("%1 is not a status recording").arg(other)},
        {other, false, QStringLiteral("文件 %1 不是状态记录").arg(other)},
        // A named pipe nobody reads would hold the panel in the open for ever.
        {fifo, false, QStringLiteral("%1 不是普通文件").arg(fifo)},
        {fifo, true, QStringLiteral("%1 is not a regular file").arg(fifo)},
        {QStringLiteral("/dev/null"), true, QStringLiteral("/dev/null is not a regular file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Clicks the language button only when the shown language differs from the case's.
        if ((dlg->m_bEnglish != 0) != c.english)
            qobject_cast<QAbstractButton*>(dlg->item(IDC_LANGUAGE))->click();
        chosenPath = c.path;
        // Cleared per case, so the count of 1 below belongs to this case alone.
        boxes.clear();
        pick(ID_RECORD_ITEM);
        ASSERT_EQ(boxes.count(), 1u);
        // The message must begin with the expected text; anything after it is not checked.
        EXPECT_TRUE(lastBoxText().startsWith(c.expected)) << lastBoxText().toStdString();
        // The box's button in the panel's words, as on the panel's own boxes.
        EXPECT_EQ(boxes.requests().back().buttonTexts.ok,
                  c.english ? QStringLiteral("OK") : QStringLiteral("确定"));
        EXPECT_FALSE(record->isRecording());
        EXPECT_EQ(menuItem(ID_RECORD_ITEM)->text(),
                  c.english ? QStringLiteral("Record status…") : QStringLiteral("记录状态…"));
    }
    // A file with a foreign header is refused without being rewritten or cleared.
    EXPECT_EQ(linesOf(other), std::vector<std::string>{"date,remark"})
        << "the refused file is left as it was";
    // Still present but still not a regular file, so the pipe was not replaced.
    EXPECT_TRUE(QFileInfo(fifo).isFile() == false && QFileInfo::exists(fifo)) << "the pipe is left as it was";

    // The panel carries on: it connects and polls as before.
    connectAndPoll();
    statusChain(12);
    EXPECT_EQ(dlg->itemText(IDC_LIVE_POWER), QStringLiteral("12"));
}

// Qt's own windows (the file chooser, standard buttons) speak the panel's language.
TEST_F(ServiceRecordPanel, QtsOwnTextsFollowThePanelsLanguage)
{
    // The text comes from Qt's QFileDialog translation context, so it changes only if the language
    // button also switches Qt's own translations.
    const auto saveAs = [] { return QCoreApplication::translate("QFileDialog", "Save As"); };
    EXPECT_EQ(saveAs(), QStringLiteral("另存为"));
    qobject_cast<QAbstractButton*>(dlg->item(IDC_LANGUAGE))->click();
    EXPECT_EQ(saveAs(), QStringLiteral("Save As"));
    qobject_cast<QAbstractButton*>(dlg->item(IDC_LANGUAGE))->click();
    EXPECT_EQ(saveAs(), QStringLiteral("另存为"));
}

TEST_F(ServiceRecordPanel, TrendWindowOpensBesideThePanelWithWhatCameSinceTheConnect)
{
    connectAndPoll();
    statusChain(10);
    statusChain(20, "100000");
    pick(ID_TREND_ITEM);
    auto* window = qobject_cast<trend::TrendWindow*>(record->trendWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trelmo 趋势"));
    // Both chains arrived before the window existed, and series 0 still shows 2 points.
    EXPECT_EQ(window->charts().series(0)->count(), 2) << "collected before the window was opened";
    // The one alarm change comes from the second chain's "100000".
    EXPECT_EQ(window->alarmList()->model()->rowCount(), 1);
    // Beside the panel, not over it, where the screen has the room.
    const QRect panel = dlg->frameGeometry();
    const QRect screen = dlg->screen()->availableGeometry();
    // With at least 600 px spare beside the panel the trend window must not overlap it; otherwise
    // it must sit flush with the screen's right edge or start at x 0.
    if (screen.width() >= panel.width() + 600)
        EXPECT_FALSE(window->frameGeometry().intersects(panel))
            << "panel " << panel.x() << "," << panel.width() << " trend " << window->frameGeometry().x();
    else
        EXPECT_TRUE(window->frameGeometry().right() == screen.right() || window->frameGeometry().left() == 0);

    qobject_cast<QAbstractButton*>(dlg->item(IDC_LANGUAGE))->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trelmo trend"));

    // Picking the entry again keeps the same window object instead of making another.
    pick(ID_TREND_ITEM); // a second pick brings the same window forward
    EXPECT_EQ(record->trendWindow(), window);

    // A new connection starts a new history.
    qobject_cast<QAbstractButton*>(dlg->item(IDC_CONNECT))->click();
    // The click above closed the port, so this click opens a fresh connection.
    connectAndPoll();
    // Emptied by the reconnect alone, with no redraw.
    EXPECT_EQ(window->charts().series(0)->count(), 0);
    EXPECT_EQ(window->alarmList()->model()->rowCount(), 0) << "the old connection's alarm changes are gone";
    statusChain(30);
    // Counts for the new connection are read only after redraw.
    window->redraw();
    EXPECT_EQ(window->charts().series(0)->count(), 1);
    EXPECT_EQ(window->alarmList()->model()->rowCount(), 0);
    statusChain(31, "000001");
    window->redraw();
    EXPECT_EQ(window->alarmList()->model()->rowCount(), 1);
}

TEST_F(ServiceRecordPanel, AWriteThatFailsStopsTheRecordingWithAMessageAfterTheByteIsHandled)
{
    // A file size limit stands in for a full disk.
    const QString path = dir.filePath(QStringLiteral("status.csv"));
    ASSERT_TRUE(record->startRecording(path));
    connectAndPoll();
    statusChain(1);
    // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending the
    // test process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    // A row needs more than 20 bytes (after its first field alone, the row for power 2 is 33), so
    // the next row can only be partly written.
    limited.rlim_cur = static_cast<rlim_t>(QFileInfo(path).size() + 20); // room for part of a row
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    statusChain(2);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(record->isRecording());
    // The failure stops the recording at once, but its box waits until the event loop runs after
    // the reply is handled.
    EXPECT_EQ(boxes.count(), 0u) << "no box while the reply is being handled";
    QApplication::processEvents();
    ASSERT_EQ(boxes.count(), 1u);
    // The reason is the system's own error text, embedded in the Chinese message.
    EXPECT_EQ(lastBoxText(), QStringLiteral("写入记录文件 %1 失败：File too large。记录已停止。").arg(path));
    emit dlg->systemMenu()->aboutToShow();
    EXPECT_EQ(menuItem(ID_RECORD_ITEM)->text(), QStringLiteral("记录状态…"));
    statusChain(3); // the panel polls on
    EXPECT_EQ(dlg->itemText(IDC_LIVE_POWER), QStringLiteral("3"));
    // The row the system refused left nothing behind: the file ends with the first row.
    const auto lines = linesOf(path);
    EXPECT_EQ(lines.size(), 2u);
    // Two lines plus their two newlines: no bytes of the refused row are left in the file.
    EXPECT_EQ(QFileInfo(path).size(), static_cast<qint64>(lines[0].size() + lines[1].size() + 2));
}

} // namespace
