// The three ways a reply cut is read: as a number (decimal prefix, like the C library's atoi),
// as a flag (first character "1") or as text (unchanged).
#pragma once

#include <optional>
#include <string_view>

namespace protocol {

// Leading blanks skipped, an optional sign, then digits up to the first non-digit; no digits
// read as 0. Values beyond the range of int saturate instead of overflowing.
[[nodiscard]] int toNumber(std::string_view cut);

// A live reading shown as text (power, pulse width, PRR, temperatures) as a number: leading
// blanks, an optional sign, digits with at most one decimal point, read up to the first other
// character, like the number conversion. A cut without a leading digit has no value (nullopt).
[[nodiscard]] std::optional<double> toReading(std::string_view cut);

// Set when the cut's first character is "1"; any other character, or an empty cut, is clear.
[[nodiscard]] inline bool toFlag(std::string_view cut)
{
    return !cut.empty() && cut.front() == '1';
}

} // namespace protocol
