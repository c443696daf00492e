#include "protocol/Setters.h"

#include <algorithm>
#include <array>

namespace protocol {
namespace {

constexpr std::array kNamedSetters = {
    kSetterPower,  kSetterPrr,       kSetterPulseWidth,   kSetterDefSimmer,   kSetterDefPulse, kSetterDefPrr,
    kSetterExtPrr, kSetterPin9,      kSetterPin23,        kSetterGuide,       kSetterFanL,     kSetterFanH,
    kSetterSlope,  kSetterIntercept, kSetterSerialNumber, kSetterControlMode,
};
static_assert(kNamedSetters.size() == 16);

} // namespace

std::span<const SetterRow> namedSetters()
{
    return kNamedSetters;
}

const SetterRow* setterByName(std::string_view name)
{
    const auto row = std::ranges::find(kNamedSetters, name, &SetterRow::name);
    return row == kNamedSetters.end() ? nullptr : &*row;
}

} // namespace protocol
