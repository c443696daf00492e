// The recording file: created with its header, appended to, refused, and failing loudly.
#include "record/StatusRecorder.h"

#include "protocol/StatusCsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using record::OpenStatus;

const std::string kHeader(protocol::kStatusCsvHeader);

class StatusRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("trelmo-recorder-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static void put(const fs::path& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string contentOf(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static protocol::StatusSample sampleWithPower(double power)
    {
        protocol::StatusSample sample;
        sample.time = protocol::SampleClock::now();
        sample.power = power;
        return sample;
    }
    static std::string rowOf(double power) { return protocol::formatStatusCsvRow(sampleWithPower(power)); }

    fs::path dir;
    record::StatusRecorder recorder;
};

// The power column of each line after the header; "<partial>" for a line that is not a whole row.
std::vector<std::string> powers(const std::string& content)
{
    std::vector<std::string> result;
    std::istringstream lines(content);
    std::string line;
    std::getline(lines, line); // header
    while (std::getline(lines, line)) {
        if (std::count(line.begin(), line.end(), ',') != 14) {
            result.emplace_back("<partial>");
            continue;
        }
        const auto first = line.find(',');
        result.push_back(line.substr(first + 1, line.find(',', first + 1) - first - 1));
    }
    if (!content.empty() && content.back() != '\n' && !result.empty())
        result.back() = "<partial>"; // a row ends with its line end
    return result;
}

TEST_F(StatusRecorderTest, NewAndEmptyFilesGetTheHeaderAndEveryRowIsInTheFileAtOnce)
{
    for (const char* name : {"new.csv", "empty.csv"}) {
        SCOPED_TRACE(name);
        const fs::path path = dir / name;
        if (std::string(name) == "empty.csv")
            put(path, "");
        const record::OpenResult opened = recorder.open(path);
        ASSERT_EQ(opened.status, OpenStatus::Created) << opened.reason;
        EXPECT_EQ(contentOf(path), kHeader + "\n");
        for (double power : {10.0, 20.5}) {
            ASSERT_TRUE(recorder.write(sampleWithPower(power)));
            // Read by another handle while the recording stays open: nothing waits in a buffer.
            EXPECT_EQ(powers(contentOf(path)).back(), power == 10.0 ? "10" : "20.5");
        }
        recorder.close();
    }
}

TEST_F(StatusRecorderTest, ARecordingIsAppendedToAndAnyOtherFileIsRefusedUnchanged)
{
    struct Case
    {
        const char* what;
        std::string before;
        OpenStatus status;
        std::vector<std::string> powersAfter;
    };
    const std::string oldRow = rowOf(1);
    const Case cases[] = {
        {"a recording", kHeader + "\n" + oldRow + "\n", OpenStatus::Appended, {"1", "7"}},
        {"a recording written on Windows", kHeader + "\r\n", OpenStatus::Appended, {"7"}},
        {"a recording whose last row was cut short",
         kHeader + "\n" + oldRow.substr(0, 20),
         OpenStatus::Appended,
         {"<partial>", "7"}},
        {"only the header, no line end", kHeader, OpenStatus::Appended, {"7"}},
        {"a recording re-saved by a spreadsheet with a byte-order mark",
         "\xEF\xBB\xBF" + kHeader + "\r\n" + oldRow + "\r\n",
         OpenStatus::Appended,
         {"1", "7"}},
        {"a byte-order mark before another header", "\xEF\xBB\xBFtime,power\n", OpenStatus::OtherHeader, {}},
        {"another header", "time,power\n1,2\n", OpenStatus::OtherHeader, {}},
        {"the header with a column more", kHeader + ",extra\n", OpenStatus::OtherHeader, {}},
        {"a text without line end", "notes", OpenStatus::OtherHeader, {}},
        {"a binary file", std::string("\0\1\2\3", 4), OpenStatus::OtherHeader, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = dir / "existing.csv";
        put(path, c.before);
        const record::OpenResult opened = recorder.open(path);
        EXPECT_EQ(opened.status, c.status);
        if (opened.ok()) {
            ASSERT_TRUE(recorder.write(sampleWithPower(7)));
            recorder.close();
            const std::string after = contentOf(path);
            EXPECT_EQ(after.substr(0, c.before.size()), c.before) << "what was there stays";
            EXPECT_EQ(powers(after), c.powersAfter);
        } else {
            EXPECT_FALSE(recorder.isOpen());
            EXPECT_FALSE(recorder.write(sampleWithPower(7)));
            EXPECT_EQ(contentOf(path), c.before);
        }
    }
}

TEST_F(StatusRecorderTest, PathsThatCannotBeWrittenSayWhy)
{
    const std::pair<fs::path, std::string> cases[] = {
        {dir / "no-such-folder" / "status.csv", "No such file or directory"},
        {dir, "Is a directory"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.string());
        const record::OpenResult opened = recorder.open(path);
        EXPECT_EQ(opened.status, OpenStatus::CannotOpen);
        EXPECT_EQ(opened.reason, reason);
        EXPECT_FALSE(recorder.isOpen());
    }
}

TEST_F(StatusRecorderTest, AWriteTheSystemRefusesClosesTheRecordingWithTheReasonAndNoCutRow)
{
    // A file size limit stands in for a full disk; it falls in the middle of the third row, so
    // that the system takes only a part of that row.
    const fs::path path = dir / "limited.csv";
    ASSERT_TRUE(recorder.open(path).ok());
    const std::size_t rowSize = rowOf(0).size() + 1;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = static_cast<rlim_t>(kHeader.size() + 1 + 2 * rowSize + rowSize / 2);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    int written = 0;
    while (written < 100 && recorder.write(sampleWithPower(written)))
        ++written;
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(written, 2);
    EXPECT_FALSE(recorder.isOpen());
    EXPECT_EQ(recorder.lastError(), "File too large");
    EXPECT_EQ(recorder.lastErrorNumber(), EFBIG);
    // The file ends with the last whole row: the refused row left nothing behind, and a later
    // recording to the same file goes on from there.
    const std::string content = contentOf(path);
    EXPECT_EQ(powers(content), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(content.size(), kHeader.size() + 1 + 2 * rowSize);
    ASSERT_EQ(recorder.open(path).status, OpenStatus::Appended);
    ASSERT_TRUE(recorder.write(sampleWithPower(9)));
    EXPECT_EQ(powers(contentOf(path)), (std::vector<std::string>{"0", "1", "9"}));
}

// Named pipes and devices: an open for writing would wait for a reader for ever, and writes
// into them cannot be taken back. They are refused at once and left as they are.
TEST_F(StatusRecorderTest, OnlyRegularFilesAreRecordedToAndTheRefusalNeverBlocks)
{
    const fs::path fifo = dir / "pipe.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path cases[] = {fifo, "/dev/null"};
    for (const fs::path& path : cases) {
        SCOPED_TRACE(path.string());
        auto opening = std::async(std::launch::async, [&] { return recorder.open(path); });
        if (opening.wait_for(5s) != std::future_status::ready) {
            // Free the blocked open by giving the pipe a reader, then fail.
            const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            opening.wait();
            ::close(reader);
            FAIL() << "the open blocked";
        }
        EXPECT_EQ(opening.get().status, OpenStatus::NotRegular);
        EXPECT_FALSE(recorder.isOpen());
        EXPECT_FALSE(recorder.write(sampleWithPower(1)));
    }
    EXPECT_TRUE(fs::is_fifo(fifo)) << "the pipe is left as it was";
}

} // namespace
