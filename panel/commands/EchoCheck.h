// How the panel judges the laser's echo of a setting it sent: refused during emission, taken as
// sent, or taken otherwise (then the command goes out again and every third mismatch is reported).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace commands {

// Decimal-prefix reading of a text, as the laser's echoes and the panel's edits are read:
// leading blanks, an optional sign, digits up to the first non-digit; no digits read as 0.
// Saturates instead of overflowing, so a very long edit text never wraps round to a match.
[[nodiscard]] std::int64_t leadingNumber(std::string_view text);

// A payload that begins with "E" (upper case) is the laser's refusal of a setting during emission.
[[nodiscard]] bool isRefusal(std::string_view payload);

enum class EchoVerdict
{
    Refused,
    Matched,
    Mismatched
};

struct EchoCase
{
    std::string_view payload; // the reply's payload cut
    std::int64_t shown = 0;   // what the panel shows now: the edit's number or the box's state
    bool refusalCheck = true; // false: an "E" payload is compared like any other (reads as 0)
    // Set for the default simmer: a shown value above this bound (or negative) is accepted
    // whatever the laser answers, since the laser clamps it to its simmer-high value.
    std::optional<std::uint32_t> acceptAbove;
};

[[nodiscard]] EchoVerdict judgeEcho(const EchoCase& echo);

// One more mismatch of a command whose counter holds `counter`: the counter's new value and
// whether the failure box is shown now. Every third mismatch shows the box and starts the
// count afresh; matches never reset the count.
struct MismatchStep
{
    int counter = 0;
    bool failureBox = false;
};

inline constexpr int kMismatchesPerFailure = 3;

[[nodiscard]] MismatchStep countMismatch(int counter);

} // namespace commands
