/*
 * Scans JSON text outside strings for runs of number characters and returns the offset of the
 * first run that breaks the JSON number grammar, or nothing when all fit.
 */
#include "cli/StrictJson.h"

namespace cli {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool inNumber(char c)
{
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view t)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        return i > start;
    };
    if (i < t.size() && t[i] == '-')
        ++i;
    // A leading zero takes one digit only, so "01" leaves '1' unconsumed and fails the final
    // length test.
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == t.size();
}

} // namespace

std::optional<std::size_t> firstInvalidNumber(std::string_view json)
{
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // The escaped character is skipped, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (isDigit(c) || c == '-' || c == '+' || c == '.') {
            std::size_t end = i;
            while (end < json.size() && inNumber(json[end]))
                ++end;
            if (!isJsonNumber(json.substr(i, end - i)))
                return i;
            // Set to the run's last character because the loop's ++i then steps past it.
            i = end - 1;
        }
    }
    return std::nullopt;
}

} // namespace cli
