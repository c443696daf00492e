// Whether a poll tick starts a status chain. A chain's queries each wait for the reply to the
// one before, so a laser that answers more slowly than one chain per poll period would be asked
// for more chains than it can answer: its requests would queue, and every value shown would be
// older than it looks. A poll tick therefore starts a chain only when none is awaited, or when
// the awaited reply is overdue (lost): late by several times the laser's last answer, and by
// kLeastOverdueMs at least. Times are milliseconds on the caller's clock.
#pragma once

#include <cstdint>
#include <optional>

namespace protocol {

// Whether `code` answers a query of the status chain (its first, "$12;*", included).
[[nodiscard]] bool answersStatusChain(int code);

class StatusChainGate
{
public:
    // An awaited reply is lost after this long at least, and after kOverdueFactor times the
    // wait of the last reply that came.
    static constexpr std::int64_t kLeastOverdueMs = 100;
    static constexpr std::int64_t kOverdueFactor = 3;

    enum class Tick
    {
        StartChain,   // ask "$12;*": no chain is awaited, or its reply is lost
        WaitForChain, // the chain in flight goes on; this tick asks nothing
    };

    // A poll tick at `nowMs`; StartChain counts as asking the status chain's first query then.
    [[nodiscard]] Tick pollTick(std::int64_t nowMs);
    // A chain's query went out at `nowMs`: the status chain's (then its reply is awaited), or
    // the read-out's, whose replies tell the laser's pace before the first poll.
    void asked(std::int64_t nowMs, bool statusChain);
    // A chain's reply came at `nowMs`. The laser answers one query at a time, so the time since
    // the last query is its pace. A status reply ends the wait, until the next asked().
    void answered(std::int64_t nowMs, bool statusChain);
    // A new link: nothing is awaited, and the laser's pace is not known yet.
    void reset();

    [[nodiscard]] bool isAwaiting() const { return m_askedAtMs.has_value(); }

private:
    std::optional<std::int64_t> m_askedAtMs;     // when the awaited status query was asked
    std::optional<std::int64_t> m_lastAskedAtMs; // when any chain's query was last asked
    std::int64_t m_nLastWaitMs = 0;              // how long the last reply took
};

} // namespace protocol
