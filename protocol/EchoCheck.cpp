#include "protocol/EchoCheck.h"

#include "protocol/Conversions.h"

namespace protocol {

bool isRefusal(std::string_view payload)
{
    return !payload.empty() && payload.front() == 'E';
}

EchoVerdict judgeEcho(const EchoCase& echo)
{
    if (echo.refusalCheck && isRefusal(echo.payload)) {
        return EchoVerdict::Refused;
    }
    // The bound compares the shown value as an unsigned number, so a negative entry is above it.
    if (echo.acceptAbove && static_cast<std::uint32_t>(echo.shown) > *echo.acceptAbove) {
        return EchoVerdict::Matched;
    }
    return protocol::toNumber(echo.payload) == echo.shown ? EchoVerdict::Matched : EchoVerdict::Mismatched;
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
