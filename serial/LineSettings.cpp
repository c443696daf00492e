/*
 * Checks the requested line settings and maps the parity letter and the stop-bit count to their
 * enums, naming the first invalid value in `why`.
 */
#include "serial/LineSettings.h"

#include <cctype>

namespace serial {
namespace {

std::optional<Parity> parityOf(char letter)
{
    // Cast to unsigned char first, because toupper on a negative char is undefined; 'e' and 'E'
    // both give Even.
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'N':
        return Parity::None;
    case 'O':
        return Parity::Odd;
    case 'E':
        return Parity::Even;
    case 'M':
        return Parity::Mark;
    case 'S':
        return Parity::Space;
    default:
        return std::nullopt;
    }
}

std::optional<StopBits> stopBitsOf(unsigned stopBits)
{
    switch (stopBits) {
    case 1:
        return StopBits::One;
    // 15 stands for 1.5 stop bits, since the count is a whole number.
    case 15:
        return StopBits::OneAndHalf;
    case 2:
        return StopBits::Two;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<LineSettings> buildLineSettings(std::uint32_t baudRate, char parity, unsigned dataBits,
                                              unsigned stopBits, std::string& why)
{
    const auto parityValue = parityOf(parity);
    const auto stopValue = stopBitsOf(stopBits);
    // Only the first bad value is reported: a baud rate of 0 with parity 'X' reports the baud
    // rate.
    if (baudRate == 0)
        why = "The baud rate must not be 0.";
    else if (!parityValue)
        why = std::string("The parity letter '") + parity + "' is not one of N, O, E, M, S.";
    else if (dataBits < 5 || dataBits > 8)
        why = "The data bits must be 5 to 8, not " + std::to_string(dataBits) + ".";
    else if (!stopValue)
        why = "The stop bits must be 1, 15 (1.5) or 2, not " + std::to_string(stopBits) + ".";
    else
        return LineSettings{baudRate, *parityValue, dataBits, *stopValue};
    return std::nullopt;
}

} // namespace serial
