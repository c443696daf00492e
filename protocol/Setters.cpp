#include "protocol/Setters.h"

#include <algorithm>
#include <array>

namespace protocol {
namespace {

// Pointers, so that a row found by name is the row itself and compares equal to it.
constexpr std::array kNamedSetters = {
    &kSetterPower,    &kSetterPrr,       &kSetterPulseWidth,   &kSetterDefSimmer,
    &kSetterDefPulse, &kSetterDefPrr,    &kSetterExtPrr,       &kSetterPin9,
    &kSetterPin23,    &kSetterGuide,     &kSetterFanL,         &kSetterFanH,
    &kSetterSlope,    &kSetterIntercept, &kSetterSerialNumber, &kSetterControlMode,
};
static_assert(kNamedSetters.size() == 16);

} // namespace

std::span<const SetterRow* const> namedSetters()
{
    return kNamedSetters;
}

const SetterRow* setterByName(std::string_view name)
{
    const auto row = std::ranges::find(kNamedSetters, name, [](const SetterRow* r) { return r->name; });
    return row == kNamedSetters.end() ? nullptr : *row;
}

} // namespace protocol
