// The messages waiting for the broker: a bounded queue that drops its oldest entry when a new one
// would overflow it, and counts what it dropped. The laser's side only ever appends (never
// waits); the publishing thread takes from the front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace fleet {

struct OutgoingMessage
{
    std::string topic;
    std::string payload;
    int qos = 0;
    bool retain = false;
};

class PublishQueue
{
public:
    explicit PublishQueue(std::size_t limit) : m_limit(limit ? limit : 1) {}

    void push(OutgoingMessage message)
    {
        if (m_messages.size() >= m_limit) {
            m_messages.pop_front();
            ++m_dropped;
        }
        m_messages.push_back(std::move(message));
    }

    [[nodiscard]] std::optional<OutgoingMessage> pop()
    {
        if (m_messages.empty())
            return std::nullopt;
        OutgoingMessage front = std::move(m_messages.front());
        m_messages.pop_front();
        return front;
    }

    [[nodiscard]] std::size_t size() const { return m_messages.size(); }
    [[nodiscard]] std::uint64_t dropped() const { return m_dropped; }

private:
    std::size_t m_limit;
    std::deque<OutgoingMessage> m_messages;
    std::uint64_t m_dropped = 0;
};

} // namespace fleet
