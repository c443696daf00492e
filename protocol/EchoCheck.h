// How the panel judges the laser's echo of a setting it sent: refused during emission, taken as
// sent, or taken otherwise (then the command goes out again and every third mismatch is reported).
// Numbers are read as protocol::toNumber reads them (decimal prefix, saturating).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace protocol {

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

} // namespace protocol
