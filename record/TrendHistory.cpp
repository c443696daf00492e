/*
 * Keeps the last hour of samples and alarm-flag transitions in two rings. add compares each
 * sample's flags with the previous ones, logs the flags that differ, then trims both rings by the
 * new sample's time. clear empties both rings and advances the generation.
 */
#include "record/TrendHistory.h"

namespace record {

TrendHistory::TrendHistory(std::size_t sampleCapacity, std::size_t changeCapacity)
    : m_samples(sampleCapacity), m_changes(changeCapacity)
{
}

void TrendHistory::add(const protocol::StatusSample& sample)
{
    // Before the first sample every flag counts as clear: alarms already raised show as raised.
    for (std::size_t i = 0; i < sample.alarms.size(); ++i) {
        // The comparison is against the sample before this one, so a flag held steady adds
        // nothing.
        if (sample.alarms[i] == m_lastAlarms[i])
            continue;
        m_changes.push({sample.time, static_cast<int>(i), sample.alarms[i]});
        ++m_changesNoted;
    }
    m_lastAlarms = sample.alarms;
    m_samples.push(sample);

    // A sample at 10:00 drops entries stamped before 09:00; rings that are full also lose their
    // oldest entries on push.
    const auto oldest = sample.time - kSpan;
    while (!m_samples.empty() && m_samples.front().time < oldest)
        m_samples.popFront();
    while (!m_changes.empty() && m_changes.front().time < oldest)
        m_changes.popFront();
}

void TrendHistory::clear()
{
    m_samples.clear();
    m_changes.clear();
    m_lastAlarms = {};
    m_changesNoted = 0;
    // The generation is never reset, so a viewer can detect a clear even when changesNoted returns
    // to the same count.
    ++m_generation;
}

} // namespace record
