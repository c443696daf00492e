/*
 * Builds JSON objects as a list of pre-rendered "key":value members. Each adder quotes the key,
 * renders its value to text and appends it through member, returning the object for chaining. line
 * and indented only join the stored members, so a nested object is rendered when object is called,
 * and later changes to it are not seen. Numbers go through jsonNumber, which relies on the
 * locale-free decimalText.
 */
#include "protocol/JsonObject.h"

#include "protocol/Conversions.h"

#include <cmath>
#include <cstdio>

namespace protocol {
namespace {

// `keepUtf8`: bytes above 127 stay as they are (a UTF-8 text of the program's own); otherwise
// each is escaped as the character of its value, so that any bytes from the line make JSON.
std::string quoted(std::string_view text, bool keepUtf8 = false)
{
    std::string out = "\"";
    for (const char c : text) {
        // Converting to unsigned char keeps bytes above 127 positive, both for the range tests and
        // for the escape's value.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F || (byte > 0x7F && !keepUtf8)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Joins the formatted elements with commas; an empty span gives "[]".
template <typename T, typename Format> std::string array(std::span<const T> values, Format format)
{
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict in `"," + std::string`.
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        out += format(values[i]);
    }
    return out + "]";
}

} // namespace

std::string jsonNumber(double value)
{
    // JSON has no infinity or NaN, so both become null.
    if (!std::isfinite(value))
        return "null";
    // Whole numbers below 1e15 in magnitude are written without a fraction or exponent, so 3.0
    // gives "3". Larger numbers and fractions get six significant digits: 1e20 gives "1e+20" and
    // 1/3 gives "0.333333".
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return decimalText(value);
    return decimalText(value, 6);
}

JsonObject& JsonObject::member(std::string_view key, std::string value)
{
    // Keys are always escaped like laser text. A key added twice is written twice, because members
    // are never merged.
    m_members.push_back(quoted(key) + ":" + std::move(value));
    return *this;
}

JsonObject& JsonObject::text(std::string_view key, std::string_view value)
{
    return member(key, quoted(value));
}

JsonObject& JsonObject::integer(std::string_view key, std::int64_t value)
{
    return member(key, std::to_string(value));
}

JsonObject& JsonObject::boolean(std::string_view key, bool value)
{
    return member(key, value ? "true" : "false");
}

JsonObject& JsonObject::reading(std::string_view key, std::optional<double> value)
{
    return member(key, value ? jsonNumber(*value) : "null");
}

JsonObject& JsonObject::integers(std::string_view key, std::span<const int> values)
{
    return member(key, array(values, [](int v) { return std::to_string(v); }));
}

JsonObject& JsonObject::booleans(std::string_view key, std::span<const bool> values)
{
    return member(key, array(values, [](bool v) { return std::string(v ? "true" : "false"); }));
}

JsonObject& JsonObject::utf8(std::string_view key, std::string_view value)
{
    return member(key, quoted(value, true));
}

JsonObject& JsonObject::object(std::string_view key, const JsonObject& value)
{
    return member(key, value.line());
}

std::string JsonObject::line() const
{
    std::string out = "{";
    for (std::size_t i = 0; i < m_members.size(); ++i)
        out += (i ? "," : "") + m_members[i];
    return out + "}";
}

std::string JsonObject::indented() const
{
    std::string out = "{\n";
    for (std::size_t i = 0; i < m_members.size(); ++i)
        out += "  " + m_members[i] + (i + 1 < m_members.size() ? ",\n" : "\n");
    return out + "}";
}

} // namespace protocol
