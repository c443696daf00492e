// The fleet's topics and payloads: what a publisher sends and what the fleet window reads, in one
// place. A laser's messages live under `<prefix><serial>/`:
//
//     trelmo/<serial>/status  each status chain, JSON (protocol/StatusJson.h, with "time"), QoS 0
//     trelmo/<serial>/info    the read-out, JSON (info keys), retained, QoS 1
//     trelmo/<serial>/state   "online" (retained) while the line is held; "offline" (retained),
//                             also the broker's will for a publisher that dies, QoS 1
//     trelmo/<serial>/alarm   {"time","alarm":1-6,"name","raised":true|false} at each change, QoS 1
//
// Nothing is ever read from the network towards the laser: these topics are published only.
#pragma once

#include "protocol/StatusSample.h"

#include <optional>
#include <string>
#include <string_view>

namespace fleet {

inline constexpr std::string_view kDefaultTopicPrefix = "trelmo/";
inline constexpr std::string_view kStateOnline = "online";
inline constexpr std::string_view kStateOffline = "offline";
// The broker's keepalive: a publisher that dies is declared offline within 1.5 times this.
inline constexpr int kKeepAliveS = 10;

enum class TopicKind
{
    Status,
    Info,
    State,
    Alarm
};

inline constexpr int kQosStatus = 0;
inline constexpr int kQosInfo = 1;
inline constexpr int kQosState = 1;
inline constexpr int kQosAlarm = 1;

// The prefix as given on the command line, with a '/' added when it lacks one. Nothing when it
// holds an MQTT wildcard ('+', '#') or a NUL, which would make the topics unpublishable.
[[nodiscard]] std::optional<std::string> normalisedTopicPrefix(std::string_view prefix);

// The serial number as it stands in a topic: each byte outside [A-Za-z0-9_-], and '%' itself,
// becomes '%' and two upper-case hex digits ("LSR-2026.01" is "LSR-2026%2E01", "LSR-2026/01" is
// "LSR-2026%2F01"), so a '/' or a wildcard from the laser never reaches the topic tree and two
// serial numbers never share a topic. A plain serial number stands as it is; an empty one is "%",
// which no other serial number's topic can be.
[[nodiscard]] std::string topicSerial(std::string_view serialNumber);

// The inverse of topicSerial: the serial number that a topic level stands for. Nothing for a
// level that topicSerial does not write (a byte outside the set unescaped, '%' without two
// upper-case hex digits, an escaped plain byte), so each serial number has exactly one topic.
[[nodiscard]] std::optional<std::string> serialFromTopic(std::string_view topicSerial);

// "<prefix><serial>/<kind>"; `serial` as topicSerial made it.
[[nodiscard]] std::string topicOf(std::string_view prefix, std::string_view serial, TopicKind kind);

// What a subscriber subscribes to: every laser's every topic under the prefix.
[[nodiscard]] std::string subscriptionFilter(std::string_view prefix);

// A received topic taken apart; nothing when it is not one of ours. `serial` is the topic level
// as written, `serialNumber` the serial number it stands for (serialFromTopic).
struct ParsedTopic
{
    std::string serial;
    TopicKind kind;
    std::string serialNumber;
};
[[nodiscard]] std::optional<ParsedTopic> parseTopic(std::string_view prefix, std::string_view topic);

// The alarm message: `index` 0-based as in StatusSample::alarms, written 1-based.
[[nodiscard]] std::string alarmJson(protocol::SampleClock::time_point time, int index, bool raised);

} // namespace fleet
