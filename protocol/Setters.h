// The laser's settings, as the catalogue's rows give them: for each, the code, how its frame is
// made (a text command, one of two fixed flag frames, or the control-mode value) and how the
// laser's answer is taken: compared with what was sent, and sent again on a mismatch, or shown
// as the laser gave it. The panel's setters and confirmations and trelmo-cli's "set" read the
// same rows.
#pragma once

#include "protocol/Catalogue.h"
#include "protocol/Frames.h"

#include <optional>
#include <span>
#include <string_view>

namespace protocol {

enum class SetterFrame
{
    Text,       // prefix, the value's text unchanged, "*"
    Flag,       // onFrame or offFrame
    ControlMode // the control-mode command (composeControlMode)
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
    std::optional<ValueRange> range = std::nullopt;
    AccessLevel access = AccessLevel::None; // what the panel keeps it behind
};

// The setter row of a catalogue row whose frame is Text, Flag or ControlMode; `name` for a
// setting scripts do not set by name.
[[nodiscard]] constexpr SetterRow setterOf(const CodeRow& row, std::string_view name)
{
    const CodeFrames& frames = framesOf(row.code);
    SetterRow setter{.name = name, .code = codeNumber(row.code), .frame = SetterFrame::Text};
    if (row.frame == FrameKind::Flag) {
        setter.frame = SetterFrame::Flag;
        setter.onFrame = frames.on;
        setter.offFrame = frames.off;
    } else if (row.frame == FrameKind::ControlMode) {
        setter.frame = SetterFrame::ControlMode;
    } else {
        setter.prefix = frames.prefix;
    }
    setter.echo = row.echo;
    setter.refusalCheck = row.refusedWhileEmitting;
    setter.simmerBound = row.simmerBound;
    setter.range = row.range;
    setter.access = row.access;
    return setter;
}

namespace setters_detail {

consteval std::size_t namedCount()
{
    return static_cast<std::size_t>(
        std::ranges::count_if(kCatalogue, [](const CodeRow& r) { return !r.setting.empty(); }));
}

// The catalogue's named settings, in its order.
consteval std::array<SetterRow, namedCount()> namedRows()
{
    std::array<SetterRow, namedCount()> rows{};
    std::size_t n = 0;
    for (const CodeRow& row : kCatalogue)
        if (!row.setting.empty())
            rows[n++] = setterOf(row, row.setting);
    return rows;
}

inline constexpr std::array<SetterRow, namedCount()> kNamedRows = namedRows();

consteval bool namedSettingsAreSetters()
{
    for (const CodeRow& row : kCatalogue)
        if (!row.setting.empty() && row.frame != FrameKind::Text && row.frame != FrameKind::Flag &&
            row.frame != FrameKind::ControlMode)
            return false;
    return true;
}
static_assert(namedSettingsAreSetters(), "a named setting is sent as a text, a flag or the control mode");

} // namespace setters_detail

// The named setting of `code` (a reference into namedSetters(), so that a row found by name is
// the row itself and compares equal to it).
[[nodiscard]] consteval const SetterRow& namedSetter(Code code)
{
    for (const SetterRow& row : setters_detail::kNamedRows)
        if (row.code == codeNumber(code))
            return row;
    throw "no named setting of this code"; // not a constant expression: stops the build
}

inline constexpr const SetterRow& kSetterPower = namedSetter(Code::SetPower);
inline constexpr const SetterRow& kSetterPrr = namedSetter(Code::SetPrr);
inline constexpr const SetterRow& kSetterPulseWidth = namedSetter(Code::SetPulseWidth);
inline constexpr const SetterRow& kSetterDefSimmer = namedSetter(Code::SetDefSimmer);
inline constexpr const SetterRow& kSetterDefPulse = namedSetter(Code::SetDefPulse);
inline constexpr const SetterRow& kSetterDefPrr = namedSetter(Code::SetDefPrr);
inline constexpr const SetterRow& kSetterFanL = namedSetter(Code::SetFanL);
inline constexpr const SetterRow& kSetterFanH = namedSetter(Code::SetFanH);
inline constexpr const SetterRow& kSetterSerialNumber = namedSetter(Code::SetSerialNumber);
// Emission has a command of its own in scripts, not a named setting.
inline constexpr SetterRow kSetterEmission = setterOf(rowOf(Code::Emission), "emission");

// The settings a script may set by name, in the catalogue's order.
[[nodiscard]] constexpr std::span<const SetterRow> namedSetters()
{
    return setters_detail::kNamedRows;
}

// The row of `name` among namedSetters(), or nullptr.
[[nodiscard]] const SetterRow* setterByName(std::string_view name);

} // namespace protocol
