// Request frames the panel sends to the laser: "$", two-digit code, ";", payload, "*".
// The fixed frames are made from the codes of the catalogue; the three composed kinds (text
// commands, the control-mode command and the system-parameter write) refuse what would break a
// frame.
#pragma once

#include "protocol/Catalogue.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// The fixed frames of one code: "$NN;" (a prefix), "$NN;*", "$NN;1*" and "$NN;0*".
struct CodeFrames
{
    char prefix[5];
    char bare[6];
    char on[7];
    char off[7];
};

namespace frames_detail {

consteval std::array<CodeFrames, kCodeLimit> allFrames()
{
    std::array<CodeFrames, kCodeLimit> all{};
    for (int code = 0; code < kCodeLimit; ++code) {
        const char head[] = {'$', static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10),
                             ';'};
        CodeFrames& f = all[static_cast<std::size_t>(code)];
        for (std::size_t i = 0; i < 4; ++i)
            f.prefix[i] = f.bare[i] = f.on[i] = f.off[i] = head[i];
        f.bare[4] = '*';
        f.on[4] = '1';
        f.off[4] = '0';
        f.on[5] = f.off[5] = '*';
    }
    return all;
}

inline constexpr std::array<CodeFrames, kCodeLimit> kAllFrames = allFrames();

} // namespace frames_detail

[[nodiscard]] constexpr const CodeFrames& framesOf(Code code)
{
    return frames_detail::kAllFrames[static_cast<std::size_t>(codeNumber(code))];
}

// Queries of the read-out chain.
inline constexpr const char* kQuerySysParams = framesOf(Code::SysParams).bare;
inline constexpr const char* kQuerySerialNumber = framesOf(Code::SerialNumber).bare;
inline constexpr const char* kQueryFirmware = framesOf(Code::Firmware).bare;
inline constexpr const char* kQueryAlarmCounts = framesOf(Code::AlarmCounts).bare;
inline constexpr const char* kQueryDefSimmer = framesOf(Code::DefSimmer).bare;
inline constexpr const char* kQuerySimmerMax = framesOf(Code::SimmerMax).bare;
inline constexpr const char* kQueryDefPrr = framesOf(Code::DefPrr).bare;
inline constexpr const char* kQueryDefPulse = framesOf(Code::DefPulse).bare;
inline constexpr const char* kQueryExtPrr = framesOf(Code::ExtPrr).bare;
inline constexpr const char* kQueryReadoutStep36 = framesOf(Code::ReadoutStep36).bare;
inline constexpr const char* kQuerySlope = framesOf(Code::Slope).bare;
inline constexpr const char* kQueryIntercept = framesOf(Code::Intercept).bare;
inline constexpr const char* kQueryControlMode = framesOf(Code::ControlMode).bare;

// Queries of the status chain; the poll timer sends the first.
inline constexpr const char* kQueryDb25Pins = framesOf(Code::Db25Pins).bare;
inline constexpr const char* kQueryPower = framesOf(Code::Power).bare;
inline constexpr const char* kQueryMo = framesOf(Code::Mo).bare;
inline constexpr const char* kQueryPa = framesOf(Code::Pa).bare;
inline constexpr const char* kQueryPulseWidth = framesOf(Code::PulseWidth).bare;
inline constexpr const char* kQueryPrr = framesOf(Code::Prr).bare;
inline constexpr const char* kQueryAlarmFlags = framesOf(Code::AlarmFlags).bare;
inline constexpr const char* kQueryPumpTemp = framesOf(Code::PumpTemp).bare;
inline constexpr const char* kQueryBoardTemp = framesOf(Code::BoardTemp).bare;

// Fixed commands.
inline constexpr const char* kCmdEmissionOn = framesOf(Code::Emission).on;
inline constexpr const char* kCmdEmissionOff = framesOf(Code::Emission).off;
inline constexpr const char* kCmdClearAlarms = framesOf(Code::ClearAlarms).bare;
inline constexpr const char* kCmdGuideOn = framesOf(Code::Guide).on;
inline constexpr const char* kCmdGuideOff = framesOf(Code::Guide).off;

// Prefixes of the system-parameter write (formatSysParamWrite) and the control-mode command. A
// text setting's frame is its row's prefix (framesOf(code).prefix, SetterRow::prefix), the edit
// box's current text and "*".
inline constexpr const char* kPrefixSysParamWrite = framesOf(Code::WriteSysParams).prefix;
inline constexpr const char* kPrefixControlMode = framesOf(Code::SetControlMode).prefix;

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
