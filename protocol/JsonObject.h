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
