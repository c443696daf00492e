#include "fleet/mqtt/Topics.h"

#include "protocol/JsonObject.h"
#include "protocol/StatusCsv.h"
#include "protocol/StatusJson.h"

#include <array>

namespace fleet {
namespace {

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
    return {};
}

bool isTopicSerialChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

std::optional<std::string> normalisedTopicPrefix(std::string_view prefix)
{
    if (prefix.find_first_of(std::string_view("+#\0", 3)) != std::string_view::npos)
        return std::nullopt;
    std::string out(prefix);
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out;
}

std::string topicSerial(std::string_view serialNumber)
{
    std::string out;
    for (const char c : serialNumber)
        out += isTopicSerialChar(c) ? c : '_';
    return out.empty() ? "_" : out;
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
    if (slash == std::string_view::npos || slash == 0)
        return std::nullopt;
    const std::string_view serial = topic.substr(0, slash);
    const std::string_view kind = topic.substr(slash + 1);
    for (const char c : serial)
        if (!isTopicSerialChar(c))
            return std::nullopt;
    for (const auto& [k, name] : kKindNames)
        if (kind == name)
            return ParsedTopic{std::string(serial), k};
    return std::nullopt;
}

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
