// How the panel judges the laser's echo of a setting it sent: refused during emission, taken as
// sent, or taken otherwise (then the command goes out again and every third mismatch is reported).
// Only an answer of decimal digits can confirm a number: "E01", "X", "" or " 0" never equal 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace protocol {

// A payload that begins with "E" (upper case) is the laser's refusal of a setting during emission.
[[nodiscard]] bool isRefusal(std::string_view payload);

// Set when the payload is one or more decimal digits and nothing else.
[[nodiscard]] bool isDigits(std::string_view payload);

enum class EchoVerdict
{
    Refused,
    Matched,
    TakenAboveBound, // a default simmer above the simmer-high value: the laser clamps it, not compared
    Mismatched
};

struct EchoCase
{
    std::string_view payload; // the reply's payload cut
    std::int64_t shown = 0;   // what the panel shows now: the edit's number or the box's state
    bool refusalCheck = true; // false: an "E" payload is a mismatch like any other answer that is no number
    // Set for the default simmer: a shown value above this bound (or negative) is taken with any
    // number the laser answers, since the laser clamps it to its simmer-high value.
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

} // namespace protocol
