// A JSON object written member by member, in the order the members are added (the documented
// order of trelmo-cli's output and of the fleet's messages). Texts from the laser are escaped:
// quotes, backslashes, control characters, and bytes above 127, so any reply makes valid JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

class JsonObject
{
public:
    JsonObject& text(std::string_view key, std::string_view value);
    JsonObject& integer(std::string_view key, std::int64_t value);
    JsonObject& boolean(std::string_view key, bool value);
    // A reading: its number, or null when the laser sent none.
    JsonObject& reading(std::string_view key, std::optional<double> value);
    JsonObject& integers(std::string_view key, std::span<const int> values);
    JsonObject& booleans(std::string_view key, std::span<const bool> values);
    // A text of the program's own in UTF-8 ("\u00b0C"), kept as it is but for quotes,
    // backslashes and control characters; text() is for what comes from the laser.
    JsonObject& utf8(std::string_view key, std::string_view value);
    // An object inside this one.
    JsonObject& object(std::string_view key, const JsonObject& value);

    // The object on one line, and with one member per line.
    [[nodiscard]] std::string line() const;
    [[nodiscard]] std::string indented() const;

private:
    JsonObject& member(std::string_view key, std::string value);

    std::vector<std::string> m_members;
};

// A number as JSON writes it: whole numbers without a fraction, others with up to six digits.
[[nodiscard]] std::string jsonNumber(double value);

} // namespace protocol
