// What the trend window shows: the status samples of the last hour and the changes of the six
// alarm flags, each in a ring of fixed capacity, so that a panel left polling for days holds
// no more than an hour. Filled as samples arrive, whether or not a window shows it.
#pragma once

#include "record/Ring.h"

#include "protocol/StatusSample.h"

#include <chrono>
#include <cstdint>

namespace record {

// One alarm flag that changed between two samples (or is set in the first one).
struct AlarmChange
{
    protocol::SampleClock::time_point time;
    int alarm = 0; // 0..5, in the order of the alarm lamps
    bool raised = false;

    friend bool operator==(const AlarmChange&, const AlarmChange&) = default;
};

class TrendHistory
{
public:
    static constexpr std::chrono::minutes kSpan{60};
    // An hour of the fastest polling (one status chain per 500 ms).
    static constexpr std::size_t kSampleCapacity = 7200;
    // Every flag changing in every sample for five minutes; a steadier laser keeps the hour.
    static constexpr std::size_t kChangeCapacity = 3600;

    explicit TrendHistory(std::size_t sampleCapacity = kSampleCapacity,
                          std::size_t changeCapacity = kChangeCapacity);

    // Keeps the sample, drops what is older than kSpan before it, and notes the alarm changes.
    void add(const protocol::StatusSample& sample);
    // A new connection: the history starts afresh, its count of changes from nothing.
    void clear();

    // Oldest first.
    [[nodiscard]] const Ring<protocol::StatusSample>& samples() const { return m_samples; }
    [[nodiscard]] const Ring<AlarmChange>& changes() const { return m_changes; }
    // Counts the changes noted since the last clear, so that a viewer can tell which ones it
    // has not shown yet; the generation tells it that a clear came in between.
    [[nodiscard]] std::uint64_t changesNoted() const { return m_changesNoted; }
    [[nodiscard]] std::uint64_t generation() const { return m_generation; }

private:
    Ring<protocol::StatusSample> m_samples;
    Ring<AlarmChange> m_changes;
    std::array<bool, protocol::kAlarmCount> m_lastAlarms{};
    std::uint64_t m_changesNoted = 0;
    std::uint64_t m_generation = 0;
};

} // namespace record
