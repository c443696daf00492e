// The trend history: bounded to an hour and to its rings' capacity; alarm flags turned into
// a list of changes.
#include "record/TrendHistory.h"

#include <gtest/gtest.h>

#include <deque>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using protocol::SampleClock;
using record::AlarmChange;

protocol::StatusSample sampleAt(SampleClock::duration since, const char* alarms = "000000")
{
    protocol::StatusSample sample;
    sample.time = SampleClock::time_point{since};
    sample.power = std::chrono::duration<double>(since).count();
    for (std::size_t i = 0; i < sample.alarms.size(); ++i)
        sample.alarms[i] = alarms[i] == '1';
    return sample;
}

TEST(TrendHistory, KeepsAtMostItsCapacityAndAtMostTheLastHour)
{
    {
        record::TrendHistory history(5, 5);
        for (int i = 0; i < 12; ++i)
            history.add(sampleAt(i * 500ms));
        ASSERT_EQ(history.samples().size(), 5u);
        EXPECT_EQ(history.samples().front().time, SampleClock::time_point{7 * 500ms});
        EXPECT_EQ(history.samples().back().time, SampleClock::time_point{11 * 500ms});
    }
    {
        // Fast polling for more than an hour fills the ring and then only turns it.
        record::TrendHistory history;
        const int samples = 2 * static_cast<int>(record::TrendHistory::kSampleCapacity) + 3;
        for (int i = 0; i < samples; ++i)
            history.add(sampleAt(i * 500ms));
        EXPECT_EQ(history.samples().size(), record::TrendHistory::kSampleCapacity);
        EXPECT_EQ(history.samples().back().time, SampleClock::time_point{(samples - 1) * 500ms});
    }
    {
        // Slow polling: the hour is the bound, not the capacity.
        record::TrendHistory history;
        for (int minute = 0; minute <= 90; ++minute)
            history.add(sampleAt(std::chrono::minutes(minute), minute == 10 ? "100000" : "000000"));
        EXPECT_EQ(history.samples().size(), 61u); // minutes 30 to 90
        EXPECT_EQ(history.samples().front().time, SampleClock::time_point{30min});
        EXPECT_TRUE(history.changes().empty()) << "changes older than the hour are dropped too";
        EXPECT_EQ(history.changesNoted(), 2u);
    }
}

TEST(TrendHistory, AlarmFlagsBecomeRaisedAndClearedRows)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> flags; // one sample per second
        std::vector<AlarmChange> expected;
    };
    const auto at = [](int second) { return SampleClock::time_point{std::chrono::seconds(second)}; };
    const Case cases[] = {
        {"a quiet laser", {"000000", "000000", "000000"}, {}},
        {"an alarm set in the first sample counts as raised",
         {"100001", "100001"},
         {{at(0), 0, true}, {at(0), 5, true}}},
        {"raised, held, cleared",
         {"000000", "001000", "001000", "000000"},
         {{at(1), 2, true}, {at(3), 2, false}}},
        {"an alarm that comes and goes, another one in between",
         {"000000", "000100", "010000", "010100", "000000"},
         {{at(1), 3, true},
          {at(2), 1, true},
          {at(2), 3, false},
          {at(3), 3, true},
          {at(4), 1, false},
          {at(4), 3, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record::TrendHistory history;
        for (std::size_t s = 0; s < c.flags.size(); ++s)
            history.add(sampleAt(std::chrono::seconds(s), c.flags[s]));
        std::vector<AlarmChange> changes;
        for (std::size_t i = 0; i < history.changes().size(); ++i)
            changes.push_back(history.changes()[i]);
        EXPECT_EQ(changes, c.expected);
        EXPECT_EQ(history.changesNoted(), c.expected.size());
    }
}

TEST(TrendHistory, ClearStartsAfreshAsAtAConnect)
{
    record::TrendHistory history;
    history.add(sampleAt(0s, "100000"));
    history.add(sampleAt(1s, "110000"));
    const std::uint64_t generation = history.generation();
    history.clear();
    EXPECT_TRUE(history.samples().empty());
    EXPECT_TRUE(history.changes().empty());
    // A viewer that listed two changes learns that they are gone, not that none is new.
    EXPECT_EQ(history.changesNoted(), 0u);
    EXPECT_NE(history.generation(), generation);
    history.add(sampleAt(10s, "100000")); // still raised on the new connection: shown again
    ASSERT_EQ(history.changes().size(), 1u);
    EXPECT_EQ(history.changes()[0], (AlarmChange{SampleClock::time_point{10s}, 0, true}));
    EXPECT_EQ(history.changesNoted(), 1u);
}

// A ring takes room as it fills, never more than its capacity, and keeps its newest entries in
// order across its growth, its wrapping and its pops.
TEST(Ring, GrowsAsItFillsUpToItsCapacityAndKeepsTheNewest)
{
    for (const std::size_t capacity :
         {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{9}, std::size_t{1200}}) {
        SCOPED_TRACE(capacity);
        record::Ring<int> ring(capacity);
        std::deque<int> expected;
        for (int i = 0; i < static_cast<int>(2 * capacity + 5); ++i) {
            ring.push(i);
            expected.push_back(i);
            if (expected.size() > capacity)
                expected.pop_front();
            if (i % 5 == 4) {
                ring.popFront();
                expected.pop_front();
            }
            EXPECT_LE(ring.room(), capacity);
            if (i == 2) {
                EXPECT_LE(ring.room(), 8u); // three entries take the room of a few, not of 1,200
            }
            ASSERT_EQ(ring.size(), expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k)
                ASSERT_EQ(ring[k], expected[k]) << "after " << i;
        }
    }
}

} // namespace
