// The laser behind the simulator's answers: takes one request (code and payload), updates what
// it holds and composes the one reply frame of the same code, as the laser's firmware would.
#pragma once

#include "LaserState.h"
#include "SimClock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct Request
{
    int code = 0;
    std::string payload;
};

// The payload of a refusal: the laser does not take a setting while it emits.
inline constexpr std::string_view kRefusal = "E";
// The write token that code 66 carries unless TRELMO_WRITE_TOKEN says otherwise.
inline constexpr std::string_view kDefaultWriteToken = "QX66";

class LaserModel
{
public:
    LaserModel(const Clock& clock, std::string writeToken);

    // The reply frame to `request`, or nothing for a code the laser does not know.
    [[nodiscard]] std::optional<std::string> reply(const Request& request);

    // Whether the laser answers `code` at all.
    [[nodiscard]] static bool knows(int code);
    // Whether the laser refuses `code` with kRefusal while it emits.
    [[nodiscard]] static bool refusedWhileEmitting(int code);
    // "$", the code as two digits, ";", the payload, "*".
    [[nodiscard]] static std::string frame(int code, std::string_view payload);

    [[nodiscard]] bool emitting() const;
    [[nodiscard]] int outputPowerPct() const;
    [[nodiscard]] int outputPulseNs() const;
    [[nodiscard]] int outputPrrKhz() const;
    // The six alarm flags as the laser reports them (forced ones and temperature limits).
    [[nodiscard]] std::array<bool, kAlarmCount> alarmFlags() const;

    // Brings temperatures, alarm flags and counters up to the clock's time.
    void update();

    LaserState& state() { return m_state; }
    [[nodiscard]] const LaserState& state() const { return m_state; }

private:
    [[nodiscard]] std::optional<std::string> payloadFor(const Request& request);
    [[nodiscard]] std::string writeSysParams(std::string_view payload);
    [[nodiscard]] std::string sysParamBlock() const;

    const Clock& m_clock;
    std::string m_writeToken;
    LaserState m_state;
    std::int64_t m_startMs;
    std::int64_t m_lastUpdateMs;
    std::array<bool, kAlarmCount> m_lastFlags{};
};

// Decimal-prefix conversion as the laser's firmware reads numbers: leading blanks, an optional
// sign, digits up to the first non-digit; no digits read as 0. Saturates instead of overflowing.
[[nodiscard]] long long readNumber(std::string_view text);

} // namespace sim
