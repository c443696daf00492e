// The line settings OpenPort is asked for (baud rate, parity letter, data bits, stop bits),
// checked and turned into plain values before they are applied to the device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace serial {

// The laser's line, written here once for the panel and trelmo-cli: 57600 baud, no parity,
// 8 data bits, 1 stop bit (the simulator, a program of its own, sets the same on its device).
inline constexpr std::uint32_t kLaserBaudRate = 57600;
inline constexpr char kLaserParity = 'N';
inline constexpr unsigned kLaserDataBits = 8;
inline constexpr unsigned kLaserStopBits = 1;

enum class Parity
{
    None,
    Odd,
    Even,
    Mark,
    Space
};
enum class StopBits
{
    One,
    OneAndHalf,
    Two
};

struct LineSettings
{
    std::uint32_t baudRate = kLaserBaudRate;
    Parity parity = Parity::None;
    unsigned dataBits = kLaserDataBits;
    StopBits stopBits = StopBits::One;
};

// The settings, or nullopt with `why` filled when one is not a valid line setting. Parity
// letters: N, O, E, M, S (either case); data bits 5 to 8; stop bits 1, 2, or 15 for 1.5.
[[nodiscard]] std::optional<LineSettings> buildLineSettings(std::uint32_t baudRate, char parity,
                                                            unsigned dataBits, unsigned stopBits,
                                                            std::string& why);

} // namespace serial
