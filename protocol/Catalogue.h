// Every command code the program knows, one row each: how its request frame is made, how its
// reply is cut and read and what it does, which chain step follows it, how the echo of a setting
// is taken, whether the laser refuses it while it emits, and the access level it needs. The
// request frames (Frames.h), the settings (Setters.h), the reply and chain tables
// (DispatchTable.h), trelmo-cli and the simulator read these rows; a code number, a cut width or
// an access level is written nowhere else.
#pragma once

#include "protocol/AccessLevel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace protocol {

// The codes by name; a number is written here and nowhere else.
enum class Code
{
    SerialNumber = 10,
    Firmware = 11,
    Db25Pins = 12,
    Power = 13,
    Mo = 14,
    Pa = 15,
    PulseWidth = 16,
    Prr = 17,
    AlarmFlags = 18,
    AlarmCounts = 19,
    PumpTemp = 20,
    DefSimmer = 21,
    SimmerMax = 22,
    DefPrr = 23,
    DefPulse = 24,
    ExtPrr = 25,
    ControlMode = 26,
    SetPower = 27,
    SetPrr = 28,
    SetPulseWidth = 29,
    Emission = 30,
    SetControlMode = 31,
    SetExtPrr = 32,
    SetDefPrr = 33,
    SetDefPulse = 34,
    SetDefSimmer = 35,
    ReadoutStep36 = 36,
    BoardTemp = 37,
    SetSlope = 39,
    SetIntercept = 40,
    Slope = 41,
    Intercept = 42,
    ClearAlarms = 44,
    Guide = 45,
    FanL = 46,
    FanH = 47,
    SetFanL = 48,
    SetFanH = 49,
    Pin9 = 50,
    Pin23 = 51,
    SetPin9 = 52,
    SetPin23 = 53,
    SetSerialNumber = 55,
    WriteSysParams = 66,
    SysParams = 88,
};

// Codes are two digits on the line.
inline constexpr int kCodeLimit = 100;

[[nodiscard]] constexpr int codeNumber(Code code)
{
    return static_cast<int>(code);
}

// How the request frame of a code is made: "$", the code as two digits, ";", a payload, "*".
enum class FrameKind
{
    None,          // never sent: the laser sends it unasked
    Query,         // empty payload, asks for a value
    Command,       // empty payload, an operator command
    Text,          // the value's text unchanged
    Flag,          // "1" or "0"
    ControlMode,   // the mode value as two digits (composeControlMode)
    SysParamWrite, // write token, ",", the block (formatSysParamWrite)
};

// The alarms by name (protocol/Alarms.inc, where each alarm's texts are too), in the order of the
// laser's replies 18 (one flag each) and 19 (one two-digit counter each) and of the panel's lamps,
// as programs that print them name them. Their number is the alarm count.
inline constexpr std::array kAlarmNames = {
#define TRELMO_ALARM(id, name, zh, en, lamp) std::string_view{name},
#include "protocol/Alarms.inc"
#undef TRELMO_ALARM
};
inline constexpr int kAlarmCount = static_cast<int>(kAlarmNames.size());

static_assert(std::ranges::none_of(kAlarmNames, [](std::string_view name) { return name.empty(); }),
              "every alarm has a name");
// The cut of the reply body that its consumer receives.
enum class ReplyCut
{
    None,
    Short,
    Four,
    Long,
    AlarmCounters, // two digits per alarm (reply 19)
    Body
};
inline constexpr std::size_t kReplyCutKinds = static_cast<std::size_t>(ReplyCut::Body) + 1;

// A body begins with the code's two digits and ";"; its payload follows.
inline constexpr std::size_t kCodeDigits = 2;
inline constexpr std::size_t kPayloadStart = kCodeDigits + 1;

// Characters of a payload cut (Body: the whole body, code and separator included, see
// Receiver.h); a longer payload is cut off there.
[[nodiscard]] constexpr std::size_t cutWidth(ReplyCut cut)
{
    switch (cut) {
    case ReplyCut::Short:
        return 3;
    case ReplyCut::Four:
        return 4;
    case ReplyCut::Long:
        return 12;
    case ReplyCut::AlarmCounters:
        return 2 * kAlarmNames.size();
    case ReplyCut::Body:
    case ReplyCut::None:
        break;
    }
    return 0;
}

// How that cut is read.
enum class ReplyConversion
{
    None,
    Number,
    Flag,
    Text
};

// One action per reply code that the program understands.
enum class ReplyAction
{
    Nothing,
    SerialNumber,
    Firmware,
    Db25Pins,
    PowerText,
    MoLamp,
    PaLamp,
    PulseWidthText,
    PrrText,
    AlarmFlags,
    AlarmCounts,
    PumpTempText,
    DefSimmer,
    SimmerMax,
    DefPrr,
    DefPulse,
    ExtPrrCheck,
    ControlMode,
    PowerEcho,
    ConfirmPrr,
    ConfirmPulseWidth,
    ConfirmLaserSwitch,
    ConfirmControlMode,
    ConfirmExtPrr,
    ConfirmDefPrr,
    ConfirmDefPulse,
    ConfirmDefSimmer,
    BoardTempText,
    ConfirmSlope,
    ConfirmIntercept,
    Slope,
    Intercept,
    AlarmsCleared,
    GuideEcho,
    FanL,
    FanH,
    ConfirmFanL,
    ConfirmFanH,
    Pin9Check,
    Pin23Check,
    ConfirmPin9,
    ConfirmPin23,
    SerialNumberEcho,
    ConfirmSysParams,
    SysParamBlock,
};

// A reply that leaves the pending chain step as it is.
inline constexpr int kStepUnchanged = -1;

// How the answer to a command is taken.
enum class EchoUse
{
    None,     // not looked at (a query's answer is a value, not an echo)
    Compared, // the echo's number must equal the value sent; a mismatch sends the command again
    Shown     // the echo is shown as it came, without a comparison
};

// The values a setting takes, as the panel's edit box checks them; on the row of a status
// reading, the values the laser reports there (readingRange).
struct ValueRange
{
    int min;
    int max;
};

// The laser's output power in per cent: what it is set to and what it reports.
inline constexpr ValueRange kPowerPercent{0, 100};

struct CodeRow
{
    Code code;
    FrameKind frame;
    ReplyAction action;
    ReplyCut cut;
    ReplyConversion conversion;
    int nextStep;                      // chain step after the reply, or kStepUnchanged
    EchoUse echo = EchoUse::None;      // commands only
    bool refusedWhileEmitting = false; // the laser answers "E" instead while it emits
    AccessLevel access = AccessLevel::None;
    std::string_view setting = {}; // the name scripts set it by ("pulse-width"); empty: none
    // The values a text setting takes: trelmo-cli checks a value against it before sending, and
    // the panel does where the setting has a row of its data exchange (panel/ExchangeTable.cpp).
    // Without a range only the reply cut's width bounds the value, and the laser clamps it.
    std::optional<ValueRange> range = std::nullopt;
    bool simmerBound = false; // taken whatever the echo when the value is above the simmer-high value
};

// A command's reply confirms it: the operator command it answers is settled.
[[nodiscard]] constexpr bool confirms(const CodeRow& row)
{
    return row.frame != FrameKind::None && row.frame != FrameKind::Query;
}

namespace catalogue_rows {

using F = FrameKind;
using A = ReplyAction;
using C = ReplyCut;
using V = ReplyConversion;
using E = EchoUse;
using L = AccessLevel;
using R = ValueRange;
inline constexpr int kSame = kStepUnchanged;

// code, frame, reply action, cut, conversion, next chain step[, echo, refused while emitting,
// access level, setting name, range, simmer bound]. Settings are listed in the order scripts
// list them.
inline constexpr CodeRow kRows[] = {
    // Read-out chain: the system-parameter block first, the control mode last.
    {Code::SysParams, F::Query, A::SysParamBlock, C::Body, V::Text, 1},
    {Code::SerialNumber, F::Query, A::SerialNumber, C::Long, V::Text, 2},
    {Code::Firmware, F::Query, A::Firmware, C::Body, V::Text, 3},
    {Code::AlarmCounts, F::Query, A::AlarmCounts, C::AlarmCounters, V::Text, 4},
    {Code::DefSimmer, F::Query, A::DefSimmer, C::Short, V::Number, 5},
    {Code::SimmerMax, F::Query, A::SimmerMax, C::Short, V::Number, 6},
    {Code::DefPrr, F::Query, A::DefPrr, C::Long, V::Number, 7},
    {Code::DefPulse, F::Query, A::DefPulse, C::Short, V::Number, 8},
    {Code::ExtPrr, F::Query, A::ExtPrrCheck, C::Short, V::Flag, 9},
    {Code::ReadoutStep36, F::Query, A::Nothing, C::None, V::None, 21},
    {Code::Slope, F::Query, A::Slope, C::Short, V::Number, 22},
    {Code::Intercept, F::Query, A::Intercept, C::Short, V::Number, 10},
    {Code::ControlMode, F::Query, A::ControlMode, C::Short, V::Number, 11},
    // Status chain, started by the poll timer with the DB25 pins.
    {Code::Db25Pins, F::Query, A::Db25Pins, C::Short, V::Number, 12},
    {Code::Power, F::Query, A::PowerText, C::Short, V::Text, 13, E::None, false, L::None, {}, kPowerPercent},
    {Code::Mo, F::Query, A::MoLamp, C::Short, V::Flag, 14},
    {Code::Pa, F::Query, A::PaLamp, C::Short, V::Flag, 15},
    {Code::PulseWidth,
     F::Query,
     A::PulseWidthText,
     C::Short,
     V::Text,
     16,
     E::None,
     false,
     L::None,
     {},
     R{0, 999}},
    {Code::Prr, F::Query, A::PrrText, C::Four, V::Text, 17, E::None, false, L::None, {}, R{0, 9999}},
    {Code::AlarmFlags, F::Query, A::AlarmFlags, C::Long, V::Text, 18},
    {Code::PumpTemp, F::Query, A::PumpTempText, C::Short, V::Text, 19},
    {Code::BoardTemp, F::Query, A::BoardTempText, C::Short, V::Text, 20},
    // Settings.
    {Code::SetPower, F::Text, A::PowerEcho, C::Short, V::Text, kSame, E::Shown, false, L::None, "power",
     kPowerPercent},
    {Code::SetPrr, F::Text, A::ConfirmPrr, C::Long, V::Text, kSame, E::Compared, true, L::None, "prr",
     R{1, 4001}},
    {Code::SetPulseWidth, F::Text, A::ConfirmPulseWidth, C::Short, V::Text, kSame, E::Compared, true, L::None,
     "pulse-width", R{1, 600}},
    {Code::SetDefSimmer, F::Text, A::ConfirmDefSimmer, C::Short, V::Text, kSame, E::Compared, true, L::None,
     "default-simmer", R{0, 255}, true},
    {Code::SetDefPulse, F::Text, A::ConfirmDefPulse, C::Short, V::Text, kSame, E::Compared, true, L::None,
     "default-pulse-width", R{1, 500}},
    {Code::SetDefPrr, F::Text, A::ConfirmDefPrr, C::Long, V::Text, kSame, E::Compared, true, L::None,
     "default-prr", R{1, 4000}},
    {Code::SetExtPrr, F::Flag, A::ConfirmExtPrr, C::Short, V::Text, kSame, E::Compared, true, L::None,
     "ext-prr"},
    {Code::SetPin9, F::Flag, A::ConfirmPin9, C::Short, V::Text, kSame, E::Compared, true, L::None, "pin9"},
    {Code::SetPin23, F::Flag, A::ConfirmPin23, C::Short, V::Text, kSame, E::Compared, true, L::None, "pin23"},
    {Code::Guide, F::Flag, A::GuideEcho, C::Short, V::Flag, kSame, E::Shown, false, L::None, "guide"},
    {Code::SetFanL, F::Text, A::ConfirmFanL, C::Short, V::Text, kSame, E::Compared, false, L::Service,
     "fan-low", R{0, 300}},
    {Code::SetFanH, F::Text, A::ConfirmFanH, C::Short, V::Text, kSame, E::Compared, false, L::Service,
     "fan-high", R{0, 300}},
    {Code::SetSlope, F::Text, A::ConfirmSlope, C::Short, V::Text, kSame, E::Compared, false, L::Calibration,
     "slope"},
    {Code::SetIntercept, F::Text, A::ConfirmIntercept, C::Short, V::Text, kSame, E::Compared, false,
     L::Calibration, "intercept"},
    {Code::SetSerialNumber, F::Text, A::SerialNumberEcho, C::Long, V::Text, kSame, E::Shown, false,
     L::Service, "serial-number"},
    {Code::SetControlMode, F::ControlMode, A::ConfirmControlMode, C::Short, V::Text, kSame, E::Compared, true,
     L::None, "control-mode"},
    // Other commands. Emission has a command of its own in scripts; an "E" answer is no
    // confirmation, and the switch takes it as a refusal of its own.
    {Code::Emission, F::Flag, A::ConfirmLaserSwitch, C::Short, V::Text, kSame, E::Compared},
    {Code::ClearAlarms, F::Command, A::AlarmsCleared, C::None, V::None, kSame, E::None, false,
     L::Calibration},
    {Code::WriteSysParams, F::SysParamWrite, A::ConfirmSysParams, C::Short, V::Text, kSame, E::Compared,
     false, L::Service},
    // Replies the laser sends unasked.
    {Code::FanL, F::None, A::FanL, C::Short, V::Number, kSame},
    {Code::FanH, F::None, A::FanH, C::Short, V::Number, kSame},
    {Code::Pin9, F::None, A::Pin9Check, C::Short, V::Flag, kSame},
    {Code::Pin23, F::None, A::Pin23Check, C::Short, V::Flag, kSame},
};

} // namespace catalogue_rows

inline constexpr std::span<const CodeRow> kCatalogue = catalogue_rows::kRows;

namespace catalogue_detail {

// Index of each code's row in kCatalogue, -1 where the code has none.
consteval std::array<short, kCodeLimit> rowIndex()
{
    std::array<short, kCodeLimit> index{};
    index.fill(-1);
    for (std::size_t i = 0; i < std::size(catalogue_rows::kRows); ++i)
        index[static_cast<std::size_t>(codeNumber(catalogue_rows::kRows[i].code))] = static_cast<short>(i);
    return index;
}

inline constexpr std::array<short, kCodeLimit> kRowIndex = rowIndex();

consteval bool codesUniqueAndTwoDigits()
{
    std::array<bool, kCodeLimit> seen{};
    for (const CodeRow& row : catalogue_rows::kRows) {
        const int n = codeNumber(row.code);
        if (n < 10 || n >= kCodeLimit || seen[static_cast<std::size_t>(n)])
            return false;
        seen[static_cast<std::size_t>(n)] = true;
    }
    return true;
}
static_assert(codesUniqueAndTwoDigits(), "each code has one row, and codes are two digits");

} // namespace catalogue_detail

// The row of a code number, or nullptr for a code outside the catalogue (0 and negative ones
// included). An array lookup: replies are dispatched through it.
[[nodiscard]] constexpr const CodeRow* findCode(int code)
{
    if (code < 0 || code >= kCodeLimit)
        return nullptr;
    const short i = catalogue_detail::kRowIndex[static_cast<std::size_t>(code)];
    return i < 0 ? nullptr : &catalogue_rows::kRows[static_cast<std::size_t>(i)];
}

// The row of a named code (every Code has one).
[[nodiscard]] constexpr const CodeRow& rowOf(Code code)
{
    return catalogue_rows::kRows[static_cast<std::size_t>(
        catalogue_detail::kRowIndex[static_cast<std::size_t>(codeNumber(code))])];
}

// What a status reading of `code` can be: its row's range, or else every number its reply cut
// can hold (three characters: -99 to 999). A value outside it did not come from the laser.
[[nodiscard]] constexpr ValueRange readingRange(Code code)
{
    const CodeRow& row = rowOf(code);
    if (row.range)
        return *row.range;
    int max = 9;
    for (std::size_t i = 1; i < cutWidth(row.cut); ++i)
        max = max * 10 + 9;
    return {-(max / 10), max};
}

} // namespace protocol
