// Request frames the panel sends to the laser: "$", two-digit code, ";", payload, "*".
// The fixed frames are constants; the three composed kinds (text commands, the control-mode
// command and the system-parameter write) are built here and refuse what would break a frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// Queries of the read-out chain.
inline constexpr const char* kQuerySysParams = "$88;*";
inline constexpr const char* kQuerySerialNumber = "$10;*";
inline constexpr const char* kQueryFirmware = "$11;*";
inline constexpr const char* kQueryAlarmCounts = "$19;*";
inline constexpr const char* kQueryDefSimmer = "$21;*";
inline constexpr const char* kQuerySimmerMax = "$22;*";
inline constexpr const char* kQueryDefPrr = "$23;*";
inline constexpr const char* kQueryDefPulse = "$24;*";
inline constexpr const char* kQueryExtPrr = "$25;*";
inline constexpr const char* kQueryReadoutStep36 = "$36;*";
inline constexpr const char* kQuerySlope = "$41;*";
inline constexpr const char* kQueryIntercept = "$42;*";
inline constexpr const char* kQueryControlMode = "$26;*";

// Queries of the status chain; the poll timer sends the first.
inline constexpr const char* kQueryDb25Pins = "$12;*";
inline constexpr const char* kQueryPower = "$13;*";
inline constexpr const char* kQueryMo = "$14;*";
inline constexpr const char* kQueryPa = "$15;*";
inline constexpr const char* kQueryPulseWidth = "$16;*";
inline constexpr const char* kQueryPrr = "$17;*";
inline constexpr const char* kQueryAlarmFlags = "$18;*";
inline constexpr const char* kQueryPumpTemp = "$20;*";
inline constexpr const char* kQueryBoardTemp = "$37;*";

// Fixed commands.
inline constexpr const char* kCmdEmissionOn = "$30;1*";
inline constexpr const char* kCmdEmissionOff = "$30;0*";
inline constexpr const char* kCmdExtPrrOn = "$32;1*";
inline constexpr const char* kCmdExtPrrOff = "$32;0*";
inline constexpr const char* kCmdClearAlarms = "$44;*";
inline constexpr const char* kCmdGuideOn = "$45;1*";
inline constexpr const char* kCmdGuideOff = "$45;0*";
inline constexpr const char* kCmdPin9Use = "$52;1*";
inline constexpr const char* kCmdPin9Release = "$52;0*";
inline constexpr const char* kCmdPin23Use = "$53;1*";
inline constexpr const char* kCmdPin23Release = "$53;0*";

// Prefixes of the text commands: prefix, the edit box's current text, "*".
inline constexpr const char* kPrefixPower = "$27;";
inline constexpr const char* kPrefixPrr = "$28;";
inline constexpr const char* kPrefixPulseWidth = "$29;";
inline constexpr const char* kPrefixDefPrr = "$33;";
inline constexpr const char* kPrefixDefPulse = "$34;";
inline constexpr const char* kPrefixDefSimmer = "$35;";
inline constexpr const char* kPrefixSlope = "$39;";
inline constexpr const char* kPrefixIntercept = "$40;";
inline constexpr const char* kPrefixFanL = "$48;";
inline constexpr const char* kPrefixFanH = "$49;";
inline constexpr const char* kPrefixSerialNumber = "$55;";

// Flag commands choose one of two fixed frames.
inline const char* flagCommand(const char* onFrame, const char* offFrame, bool on)
{
    return on ? onFrame : offFrame;
}

// A text command: the prefix, the text unchanged (no trimming, an empty text gives an empty
// payload) and "*". Text holding "$" or "*" would cut the frame in two on the line, so it is
// refused (nullopt) instead of being sent.
[[nodiscard]] std::optional<std::string> composeTextCommand(std::string_view prefix, std::string_view text);

// "$31;NN*" with the mode value (power 8, pulse width 4, PRR 2, emission 1) as two digits;
// values outside 0..15 are refused.
[[nodiscard]] std::optional<std::string> composeControlMode(int mode);

} // namespace protocol
