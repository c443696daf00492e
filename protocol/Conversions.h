// The three ways a reply cut is read: as a number (decimal prefix, like the C library's atoi),
// as a flag (first character "1") or as text (unchanged).
#pragma once

#include <string_view>

namespace protocol {

// Leading blanks skipped, an optional sign, then digits up to the first non-digit; no digits
// read as 0. Values beyond the range of int saturate instead of overflowing.
[[nodiscard]] int toNumber(std::string_view cut);

// Set when the cut's first character is "1"; any other character, or an empty cut, is clear.
[[nodiscard]] inline bool toFlag(std::string_view cut)
{
    return !cut.empty() && cut.front() == '1';
}

} // namespace protocol
