// The laser's settings as one table: for each, the code, how its frame is made (a text command,
// one of two fixed flag frames, or the control-mode value) and how the laser's answer is taken:
// compared with what was sent, and sent again on a mismatch, or shown as the laser gave it.
// The panel's setters and confirmations and trelmo-cli's "set" read the same rows.
#pragma once

#include "protocol/Frames.h"

#include <optional>
#include <span>
#include <string_view>

namespace protocol {

enum class SetterFrame
{
    Text,       // prefix, the value's text unchanged, "*"
    Flag,       // onFrame or offFrame
    ControlMode // "$31;NN*" (composeControlMode)
};

enum class EchoUse
{
    Compared, // the echo's number must equal the value sent; a mismatch sends the command again
    Shown     // the echo is shown as it came, without a comparison
};

// The values a setting takes, as the panel's edit box checks them.
struct ValueRange
{
    int min;
    int max;
};

struct SetterRow
{
    std::string_view name; // as scripts name it: "pulse-width"
    int code;
    SetterFrame frame;
    const char* prefix = nullptr;   // Text
    const char* onFrame = nullptr;  // Flag
    const char* offFrame = nullptr; // Flag
    EchoUse echo = EchoUse::Compared;
    bool refusalCheck = false; // an echo beginning with "E" is the laser's refusal during emission
    bool simmerBound = false;  // taken whatever the echo when the value is above the simmer-high value
    // Text settings the panel checks against a range; without one only the reply cut's width
    // bounds the value, and the laser clamps it.
    std::optional<ValueRange> range = std::nullopt;
};

inline constexpr SetterRow kSetterPower{.name = "power",
                                        .code = 27,
                                        .frame = SetterFrame::Text,
                                        .prefix = kPrefixPower,
                                        .echo = EchoUse::Shown,
                                        .range = ValueRange{0, 100}};
inline constexpr SetterRow kSetterPrr{.name = "prr",
                                      .code = 28,
                                      .frame = SetterFrame::Text,
                                      .prefix = kPrefixPrr,
                                      .refusalCheck = true,
                                      .range = ValueRange{1, 4001}};
inline constexpr SetterRow kSetterPulseWidth{.name = "pulse-width",
                                             .code = 29,
                                             .frame = SetterFrame::Text,
                                             .prefix = kPrefixPulseWidth,
                                             .refusalCheck = true,
                                             .range = ValueRange{1, 600}};
inline constexpr SetterRow kSetterDefSimmer{.name = "default-simmer",
                                            .code = 35,
                                            .frame = SetterFrame::Text,
                                            .prefix = kPrefixDefSimmer,
                                            .refusalCheck = true,
                                            .simmerBound = true,
                                            .range = ValueRange{0, 255}};
inline constexpr SetterRow kSetterDefPulse{.name = "default-pulse-width",
                                           .code = 34,
                                           .frame = SetterFrame::Text,
                                           .prefix = kPrefixDefPulse,
                                           .refusalCheck = true,
                                           .range = ValueRange{1, 500}};
inline constexpr SetterRow kSetterDefPrr{.name = "default-prr",
                                         .code = 33,
                                         .frame = SetterFrame::Text,
                                         .prefix = kPrefixDefPrr,
                                         .refusalCheck = true,
                                         .range = ValueRange{1, 4000}};
inline constexpr SetterRow kSetterExtPrr{.name = "ext-prr",
                                         .code = 32,
                                         .frame = SetterFrame::Flag,
                                         .onFrame = kCmdExtPrrOn,
                                         .offFrame = kCmdExtPrrOff,
                                         .refusalCheck = true};
inline constexpr SetterRow kSetterPin9{.name = "pin9",
                                       .code = 52,
                                       .frame = SetterFrame::Flag,
                                       .onFrame = kCmdPin9Use,
                                       .offFrame = kCmdPin9Release,
                                       .refusalCheck = true};
inline constexpr SetterRow kSetterPin23{.name = "pin23",
                                        .code = 53,
                                        .frame = SetterFrame::Flag,
                                        .onFrame = kCmdPin23Use,
                                        .offFrame = kCmdPin23Release,
                                        .refusalCheck = true};
inline constexpr SetterRow kSetterGuide{.name = "guide",
                                        .code = 45,
                                        .frame = SetterFrame::Flag,
                                        .onFrame = kCmdGuideOn,
                                        .offFrame = kCmdGuideOff,
                                        .echo = EchoUse::Shown};
inline constexpr SetterRow kSetterFanL{.name = "fan-low",
                                       .code = 48,
                                       .frame = SetterFrame::Text,
                                       .prefix = kPrefixFanL,
                                       .range = ValueRange{0, 300}};
inline constexpr SetterRow kSetterFanH{.name = "fan-high",
                                       .code = 49,
                                       .frame = SetterFrame::Text,
                                       .prefix = kPrefixFanH,
                                       .range = ValueRange{0, 300}};
inline constexpr SetterRow kSetterSlope{
    .name = "slope", .code = 39, .frame = SetterFrame::Text, .prefix = kPrefixSlope};
inline constexpr SetterRow kSetterIntercept{
    .name = "intercept", .code = 40, .frame = SetterFrame::Text, .prefix = kPrefixIntercept};
inline constexpr SetterRow kSetterSerialNumber{.name = "serial-number",
                                               .code = 55,
                                               .frame = SetterFrame::Text,
                                               .prefix = kPrefixSerialNumber,
                                               .echo = EchoUse::Shown};
inline constexpr SetterRow kSetterControlMode{
    .name = "control-mode", .code = 31, .frame = SetterFrame::ControlMode, .refusalCheck = true};
// Emission has no refusal warning of the setter table: an "E" answer is still no confirmation,
// and the switch takes it as a refusal of its own.
inline constexpr SetterRow kSetterEmission{.name = "emission",
                                           .code = 30,
                                           .frame = SetterFrame::Flag,
                                           .onFrame = kCmdEmissionOn,
                                           .offFrame = kCmdEmissionOff};

// The settings a script may set by name (emission has a command of its own).
[[nodiscard]] std::span<const SetterRow* const> namedSetters();

// The row of `name` among namedSetters(), or nullptr.
[[nodiscard]] const SetterRow* setterByName(std::string_view name);

} // namespace protocol
