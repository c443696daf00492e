// The messages the serial port object sends to its owner window, and the line events of its
// event mask. All go to the owner with the port's COM number as lParam.
#pragma once

#include <cstdint>

namespace serial {

inline constexpr unsigned WM_SERIAL_BREAK = 1025;
inline constexpr unsigned WM_SERIAL_CTS = 1026;
inline constexpr unsigned WM_SERIAL_ERR = 1028;
inline constexpr unsigned WM_SERIAL_RING = 1029;
inline constexpr unsigned WM_SERIAL_CHAR = 1031; // wParam: the byte received, 0 to 255
inline constexpr unsigned WM_SERIAL_FLAGCHAR = 1032;
inline constexpr unsigned WM_SERIAL_SENT = 1033; // after every write attempt; wParam 0
// The device went away while open (adapter pulled, far end hung up). Posted once, after the
// monitor thread has closed the port and ended; wParam 0. The owner should go offline.
inline constexpr unsigned WM_SERIAL_LINKLOST = 1034;

// Line events of the event mask handed to OpenPort.
inline constexpr std::uint32_t EV_RXCHAR = 0x0001;
inline constexpr std::uint32_t EV_RXFLAG = 0x0002;
inline constexpr std::uint32_t EV_CTS = 0x0008;
inline constexpr std::uint32_t EV_BREAK = 0x0040;
inline constexpr std::uint32_t EV_ERR = 0x0080;
inline constexpr std::uint32_t EV_RING = 0x0100;

// Every wake on received input sends, after the bytes, one message per further bit of the
// mask, in this order.
struct LineEventMessage
{
    std::uint32_t event;
    unsigned message;
};
inline constexpr LineEventMessage kLineEventMessages[] = {
    {EV_CTS, WM_SERIAL_CTS},   {EV_BREAK, WM_SERIAL_BREAK},     {EV_ERR, WM_SERIAL_ERR},
    {EV_RING, WM_SERIAL_RING}, {EV_RXFLAG, WM_SERIAL_FLAGCHAR},
};

} // namespace serial
