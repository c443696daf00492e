// The control mode: which of power, pulse width, PRR and emission the panel controls instead of
// the laser's external interface, as the 4-bit value that goes to the laser in "$31;NN*"
// (protocol::composeControlMode builds that frame).
#pragma once

#include <string>

namespace protocol {

inline constexpr int kModePower = 8;
inline constexpr int kModePulseWidth = 4;
inline constexpr int kModePrr = 2;
inline constexpr int kModeEmission = 1;

// The states of the four GUI-control check boxes.
struct ControlModeBoxes
{
    bool power = false;
    bool pulseWidth = false;
    bool prr = false;
    bool emission = false;

    friend bool operator==(const ControlModeBoxes&, const ControlModeBoxes&) = default;
};

// Sum of the weights of the checked boxes, 0 to 15.
[[nodiscard]] int encodeControlMode(const ControlModeBoxes& boxes);

// The boxes for a value the laser reports. Remainders keep the sign of the value, so a negative
// value clears all four, and a value above 15 always checks the power box.
[[nodiscard]] ControlModeBoxes decodeControlMode(int value);

// The value as the two digits shown in the operate prompt and carried by the frame ("05").
[[nodiscard]] std::string controlModeDigits(int value);

} // namespace protocol
