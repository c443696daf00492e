// Messages the serial port sends its owner window, synchronously, with the COM number as
// lParam. The panel handles only WM_SERIAL_CHAR.
#pragma once

inline constexpr unsigned WM_SERIAL_BREAK = 1025;
inline constexpr unsigned WM_SERIAL_CTS = 1026;
inline constexpr unsigned WM_SERIAL_ERR = 1028;
inline constexpr unsigned WM_SERIAL_RING = 1029;
inline constexpr unsigned WM_SERIAL_CHAR = 1031; // wParam: the received byte
inline constexpr unsigned WM_SERIAL_FLAGCHAR = 1032;
inline constexpr unsigned WM_SERIAL_SENT = 1033;
