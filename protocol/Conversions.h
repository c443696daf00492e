// The three ways a reply cut is read: as a number (decimal prefix, like the C library's atoi),
// as a flag (first character "1") or as text (unchanged); and the one way the programs read and
// write decimal numbers in their own texts (arguments, files, JSON, CSV, messages).
#pragma once

#include <optional>
#include <string>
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

// Decimal numbers in the programs' own texts have "." as their mark and no grouping, whatever
// locale the C library was given (Qt gives it the environment's at start, and a German one
// would make printf write "0,5" and strtod stop at "0.5"). These never consult the locale.

// A number that is the whole text: an optional "-", digits with at most one ".", an optional
// exponent. Anything else (blanks, "+", a comma, "inf", "nan", a value beyond double) is none.
[[nodiscard]] std::optional<double> parseDecimal(std::string_view text);

// The shortest text without an exponent that reads back as `value`: "12.5", "0.1", "-3".
[[nodiscard]] std::string decimalText(double value);

// `value` with at most `significant` significant digits, as printf's "%.*g" writes it in the
// "C" locale: "12.5", "0.333333", "1e+20".
[[nodiscard]] std::string decimalText(double value, int significant);

} // namespace protocol
