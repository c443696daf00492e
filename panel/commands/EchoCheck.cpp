/*
 * Judges the laser's echo of a sent setting: judgeEcho checks for a refusal first, then the simmer
 * bound, then compares the payload's leadingNumber with the shown value; countMismatch steps the
 * per-command counter.
 */
#include "EchoCheck.h"

#include <limits>

namespace commands {

std::int64_t leadingNumber(std::string_view text)
{
    std::size_t i = 0;
    // The blanks that the C library's isspace accepts in the "C" locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Checks whether value*10+digit would exceed max without overflowing; if so the read stops
        // at ±max, so a 25-digit text cannot wrap round to a small number.
        if (value > (max - digit) / 10) {
            return negative ? -max : max;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool isRefusal(std::string_view payload)
{
    return !payload.empty() && payload.front() == 'E';
}

EchoVerdict judgeEcho(const EchoCase& echo)
{
    if (echo.refusalCheck && isRefusal(echo.payload)) {
        return EchoVerdict::Refused;
    }
    // With acceptAbove 255, a shown 300 or -1 is Matched whatever the payload; a refusal is still
    // caught first.
    if (echo.acceptAbove && (echo.shown < 0 || echo.shown > std::int64_t{*echo.acceptAbove})) {
        return EchoVerdict::Matched;
    }
    return leadingNumber(echo.payload) == echo.shown ? EchoVerdict::Matched : EchoVerdict::Mismatched;
}

MismatchStep countMismatch(int counter)
{
    const int next = counter + 1;
    if (next >= kMismatchesPerFailure) {
        return {.counter = 0, .failureBox = true};
    }
    return {.counter = next, .failureBox = false};
}

} // namespace commands
