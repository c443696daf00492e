#include "protocol/ControlMode.h"

#include <cstdio>

namespace protocol {

int encodeControlMode(const ControlModeBoxes& boxes)
{
    return (boxes.power ? kModePower : 0) + (boxes.pulseWidth ? kModePulseWidth : 0) +
           (boxes.prr ? kModePrr : 0) + (boxes.emission ? kModeEmission : 0);
}

ControlModeBoxes decodeControlMode(int value)
{
    // C++ remainders truncate towards zero, like the laser's own reading of the value.
    return {.power = value > 7, .pulseWidth = value % 8 > 3, .prr = value % 4 > 1, .emission = value % 2 > 0};
}

std::string controlModeDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace protocol
