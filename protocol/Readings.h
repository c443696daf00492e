// The status sample's readings, one row each: the key that the JSON and the CSV name it by, its
// English name, its unit, what kind of quantity it is, and where the sample holds it. What
// describes the readings to other programs (Home Assistant's discovery) reads them here.
#pragma once

#include "protocol/StatusSample.h"

#include <optional>
#include <string_view>

namespace protocol {

enum class Quantity
{
    Fraction,    // a share of the full scale
    Duration,    // a time span
    Frequency,   // a rate
    Temperature, // a temperature
};

struct ReadingRow
{
    std::string_view key;  // as statusJson and the CSV header write it
    std::string_view name; // English, as a label
    std::string_view unit; // UTF-8
    Quantity quantity;
    std::optional<double> StatusSample::*value;
};

inline constexpr ReadingRow kReadings[] = {
    {"power", "Power", "%", Quantity::Fraction, &StatusSample::power},
    {"pulse_width", "Pulse width", "ns", Quantity::Duration, &StatusSample::pulseWidth},
    {"prr", "Pulse repetition rate", "kHz", Quantity::Frequency, &StatusSample::prr},
    {"board_temp", "Board temperature", "\u00b0C", Quantity::Temperature, &StatusSample::boardTemp},
    {"pump_temp", "Pump temperature", "\u00b0C", Quantity::Temperature, &StatusSample::pumpTemp},
};

} // namespace protocol
