/*
 * Builds and takes apart the fleet's topics. kKindNames maps each TopicKind to its last level both
 * ways, and topicSerial and serialFromTopic escape and unescape the serial level with '%' and
 * upper-case hex. topicOf and parseTopic join and split prefix, serial level and kind, and
 * alarmJson writes the alarm payload with protocol's JSON builder.
 */
#include "fleet/mqtt/Topics.h"

#include "protocol/JsonObject.h"
#include "protocol/StatusCsv.h"
#include "protocol/StatusJson.h"

#include <array>

namespace fleet {
namespace {

// One table serves both directions, so kindName and parseTopic cannot disagree on a name.
constexpr std::array<std::pair<TopicKind, std::string_view>, 4> kKindNames = {{
    {TopicKind::Status, "status"},
    {TopicKind::Info, "info"},
    {TopicKind::State, "state"},
    {TopicKind::Alarm, "alarm"},
}};

std::string_view kindName(TopicKind kind)
{
    for (const auto& [k, name] : kKindNames)
        if (k == kind)
            return name;
    // Reached only for a value outside the table, which gives an empty last level.
    return {};
}

constexpr char kEscape = '%';
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// '%' is not in the set, so topicSerial always escapes it.
bool isTopicSerialChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The value of an upper-case hex digit, or -1: lower case is refused so that each byte has one
// escape.
int hexValue(char c)
{
    const std::size_t at = kHexDigits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

std::optional<std::string> normalisedTopicPrefix(std::string_view prefix)
{
    // '+' is refused here too, since a published topic cannot hold a wildcard; an empty prefix
    // stays empty and puts the serial at the topic root.
    if (prefix.find_first_of(std::string_view("+#\0", 3)) != std::string_view::npos)
        return std::nullopt;
    std::string out(prefix);
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out;
}

std::string topicSerial(std::string_view serialNumber)
{
    // An empty level would be refused by parseTopic, so a lone '%' is used, which no escape
    // produces because an escape needs two digits.
    if (serialNumber.empty())
        return std::string(1, kEscape);
    std::string out;
    out.reserve(serialNumber.size());
    for (const char c : serialNumber) {
        if (isTopicSerialChar(c)) {
            out += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        out += kEscape;
        // Example: '.' (0x2E) gives "%2E", and '%' gives "%25".
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0xF];
    }
    return out;
}

std::optional<std::string> serialFromTopic(std::string_view topicSerial)
{
    if (topicSerial.size() == 1 && topicSerial.front() == kEscape)
        return std::string();
    if (topicSerial.empty())
        return std::nullopt;
    std::string out;
    out.reserve(topicSerial.size());
    for (std::size_t i = 0; i < topicSerial.size(); ++i) {
        const char c = topicSerial[i];
        if (isTopicSerialChar(c)) {
            out += c;
            continue;
        }
        // Two characters must follow: in "AB%2" the '%' has only one after it, so the level is
        // refused.
        if (c != kEscape || i + 2 >= topicSerial.size())
            return std::nullopt;
        const int high = hexValue(topicSerial[i + 1]);
        const int low = hexValue(topicSerial[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const char byte = static_cast<char>(high * 16 + low);
        // An escaped plain byte such as "%41" is refused, so each serial number has one spelling.
        if (isTopicSerialChar(byte))
            return std::nullopt;
        out += byte;
        i += 2;
    }
    return out;
}

std::string topicOf(std::string_view prefix, std::string_view serial, TopicKind kind)
{
    std::string out(prefix);
    out += serial;
    out += '/';
    out += kindName(kind);
    return out;
}

std::string subscriptionFilter(std::string_view prefix)
{
    std::string out(prefix);
    return out += "+/+";
}

std::optional<ParsedTopic> parseTopic(std::string_view prefix, std::string_view topic)
{
    if (!topic.starts_with(prefix))
        return std::nullopt;
    topic.remove_prefix(prefix.size());
    const std::size_t slash = topic.find('/');
    // A non-empty serial level and a kind are needed; "trelmo/ABC/status/x" fails later because
    // "status/x" names no kind.
    if (slash == std::string_view::npos || slash == 0)
        return std::nullopt;
    const std::string_view serial = topic.substr(0, slash);
    const std::string_view kind = topic.substr(slash + 1);
    std::optional<std::string> serialNumber = serialFromTopic(serial);
    if (!serialNumber)
        return std::nullopt;
    for (const auto& [k, name] : kKindNames)
        if (kind == name)
            return ParsedTopic{std::string(serial), k, std::move(*serialNumber)};
    return std::nullopt;
}

// index 0 becomes alarm 1 in the payload.
std::string alarmJson(protocol::SampleClock::time_point time, int index, bool raised)
{
    return protocol::JsonObject()
        .text("time", protocol::formatLocalTime(time))
        .integer("alarm", index + 1)
        .text("name", protocol::alarmName(index))
        .boolean("raised", raised)
        .line();
}

} // namespace fleet
