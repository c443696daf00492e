#include "protocol/Conversions.h"

#include <climits>

namespace protocol {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

int toNumber(std::string_view cut)
{
    std::size_t i = 0;
    while (i < cut.size() && isBlank(cut[i]))
        ++i;
    bool negative = false;
    if (i < cut.size() && (cut[i] == '+' || cut[i] == '-')) {
        negative = cut[i] == '-';
        ++i;
    }
    // Accumulate towards the negative side, which holds one value more than the positive one.
    long long value = 0;
    for (; i < cut.size() && cut[i] >= '0' && cut[i] <= '9'; ++i) {
        value = value * 10 - (cut[i] - '0');
        if (value < INT_MIN) {
            value = INT_MIN;
            break;
        }
    }
    if (!negative)
        return value <= -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-value);
    return static_cast<int>(value);
}

} // namespace protocol
