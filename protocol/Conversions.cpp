/*
 * Reads reply cuts and the programs' own decimal texts without consulting the locale. toNumber
 * accumulates digits by hand and saturates. toReading copies the accepted prefix into a buffer and
 * hands it to from_chars. parseDecimal demands that the whole text be one finite number, and the
 * two decimalText overloads write numbers back through to_chars in fixed or general form. The
 * functions share only the blank test and keep no state.
 */
#include "protocol/Conversions.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace protocol {

namespace {

// The same six characters that isspace accepts in the "C" locale, so leading blanks are skipped as
// atoi would skip them.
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
    // Worked: "-2147483648" reaches exactly INT_MIN and is kept. One more digit drives the value
    // below INT_MIN, so it is clamped and the loop stops, leaving the trailing digits unread.
    for (; i < cut.size() && cut[i] >= '0' && cut[i] <= '9'; ++i) {
        value = value * 10 - (cut[i] - '0');
        if (value < INT_MIN) {
            value = INT_MIN;
            break;
        }
    }
    // A positive result negates the accumulator. A magnitude of INT_MAX or more saturates: for
    // "2147483648" the accumulator holds -2147483648, which gives INT_MAX.
    if (!negative)
        return value <= -static_cast<long long>(INT_MAX) ? INT_MAX : static_cast<int>(-value);
    return static_cast<int>(value);
}

std::optional<double> toReading(std::string_view cut)
{
    std::size_t i = 0;
    while (i < cut.size() && isBlank(cut[i]))
        ++i;
    std::string text;
    // The sign is copied so that from_chars sees it; a "+" is stepped over again below.
    if (i < cut.size() && (cut[i] == '+' || cut[i] == '-'))
        text.push_back(cut[i++]);
    bool digits = false;
    bool point = false;
    for (; i < cut.size(); ++i) {
        const char c = cut[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        text.push_back(c);
    }
    // A lone sign or point has no digit and gives nullopt. Text such as "-.5" or "5." has a digit
    // and goes on to from_chars.
    if (!digits)
        return std::nullopt;
    // from_chars rejects a leading "+", so a copied plus is skipped. The text cannot be empty here
    // because it holds a digit.
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // A value beyond double makes from_chars report result_out_of_range, which gives nullopt
    // rather than infinity.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseDecimal(std::string_view text)
{
    // from_chars reads "inf", "nan" and ".5"; the first two are no decimal number.
    const bool startsWell = !text.empty() && (text.front() == '-' || text.front() == '.' ||
                                              (text.front() >= '0' && text.front() <= '9'));
    // Refusing any "i" or "n" in either case also catches "-inf" and "-nan", which from_chars
    // would otherwise accept after the allowed "-".
    if (!startsWell || text.find_first_of("iInN") != std::string_view::npos)
        return std::nullopt;
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // stop != end refuses trailing characters such as "1.5x", and isfinite guards whatever passed
    // the letter check.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string decimalText(double value)
{
    // Wide enough for the longest double in fixed notation (309 digits, a sign and a fraction).
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    // to_chars without a precision writes the shortest text that reads back exactly. A failure
    // returns the empty string.
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

std::string decimalText(double value, int significant)
{
    // If the text does not fit in 64 characters, to_chars reports an error and the result is
    // empty.
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::general, significant);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

} // namespace protocol
