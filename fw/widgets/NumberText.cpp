/*
 * Trims spaces and tabs, then reads decimal digits one by one into a 64-bit total.
 */
#include "fw/widgets/NumberText.h"

#include <cstdint>

namespace fw {

std::optional<unsigned> parseUnsigned(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit, so the total never wraps; "4294967296" fails at its last
        // digit.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<unsigned>(value);
}

} // namespace fw
