#include "protocol/EchoCheck.h"

#include <algorithm>

namespace protocol {
namespace {

// The payload's value, or nullopt when it is no number. Leading zeros are allowed ("007");
// a value too long for 64 bits is no value the panel can have sent.
std::optional<std::int64_t> digitValue(std::string_view payload)
{
    if (!isDigits(payload))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : payload) {
        if (value > (INT64_MAX - (c - '0')) / 10)
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

bool isRefusal(std::string_view payload)
{
    return !payload.empty() && payload.front() == 'E';
}

bool isDigits(std::string_view payload)
{
    return !payload.empty() && std::ranges::all_of(payload, [](char c) { return c >= '0' && c <= '9'; });
}

EchoVerdict judgeEcho(const EchoCase& echo)
{
    if (echo.refusalCheck && isRefusal(echo.payload))
        return EchoVerdict::Refused;
    const std::optional<std::int64_t> answered = digitValue(echo.payload);
    if (!answered)
        return EchoVerdict::Mismatched;
    if (*answered == echo.shown)
        return EchoVerdict::Matched;
    // The bound compares the shown value as an unsigned number, so a negative entry is above it.
    if (echo.acceptAbove && static_cast<std::uint32_t>(echo.shown) > *echo.acceptAbove)
        return EchoVerdict::TakenAboveBound;
    return EchoVerdict::Mismatched;
}

MismatchStep countMismatch(int counter)
{
    const int next = counter + 1;
    if (next >= kMismatchesPerFailure) {
        return {.counter = 0, .failureBox = true};
    }
    return {.counter = next, .failureBox = false};
}

} // namespace protocol
