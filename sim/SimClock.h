// The simulator's sense of time. The laser model reads the time only through this interface,
// so tests move a ManualClock instead of waiting for temperatures to drift.
#pragma once

#include <chrono>
#include <cstdint>

namespace sim {

class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic time line; only differences matter.
    [[nodiscard]] virtual std::int64_t nowMs() const = 0;
};

class SteadyClock final : public Clock
{
public:
    [[nodiscard]] std::int64_t nowMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

// Time moves only when the owner says so.
class ManualClock final : public Clock
{
public:
    [[nodiscard]] std::int64_t nowMs() const override { return m_nowMs; }
    void advance(std::int64_t ms) { m_nowMs += ms; }

private:
    std::int64_t m_nowMs = 0;
};

} // namespace sim
