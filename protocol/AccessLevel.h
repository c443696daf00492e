// The access levels of the service area: what a code typed in the access-code box opens, and
// what a setting needs before it may be sent.
#pragma once

namespace protocol {

// Nothing, the calibration controls (power-monitor formula, clearing of the alarm counters), or
// the whole service area with the calibration.
enum class AccessLevel
{
    None,
    Calibration,
    Service
};

// Whether a code typed at `granted` opens what `needed` guards: the service code opens the
// calibration too.
[[nodiscard]] constexpr bool opens(AccessLevel granted, AccessLevel needed)
{
    return static_cast<int>(granted) >= static_cast<int>(needed);
}

} // namespace protocol
