#include "fleet/view/FleetMessages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace fleet {

namespace {

bool isSerialCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

std::optional<FleetTopicKind> kindOf(std::string_view name)
{
    static constexpr std::pair<std::string_view, FleetTopicKind> kKinds[] = {
        {"status", FleetTopicKind::Status},
        {"info", FleetTopicKind::Info},
        {"state", FleetTopicKind::State},
        {"alarm", FleetTopicKind::Alarm},
    };
    for (const auto& [text, kind] : kKinds)
        if (text == name)
            return kind;
    return std::nullopt;
}

std::optional<QJsonObject> objectOf(std::string_view json)
{
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A reading is a number, or null when the laser sent none; anything else refuses the message.
bool readReading(const QJsonObject& object, const char* key, std::optional<double>& value)
{
    const QJsonValue member = object.value(QLatin1String(key));
    if (member.isNull()) {
        value.reset();
        return true;
    }
    if (!member.isDouble())
        return false;
    value = member.toDouble();
    return true;
}

} // namespace

std::optional<FleetTopic> parseFleetTopic(std::string_view prefix, std::string_view topic)
{
    if (!topic.starts_with(prefix))
        return std::nullopt;
    topic.remove_prefix(prefix.size());
    const std::size_t slash = topic.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash > kMaxSerialLength)
        return std::nullopt;
    const std::string_view serial = topic.substr(0, slash);
    if (!std::all_of(serial.begin(), serial.end(), isSerialCharacter))
        return std::nullopt;
    const std::optional<FleetTopicKind> kind = kindOf(topic.substr(slash + 1));
    if (!kind)
        return std::nullopt;
    return FleetTopic{std::string(serial), *kind};
}

std::optional<protocol::StatusSample> parseStatusMessage(std::string_view json)
{
    const std::optional<QJsonObject> object = objectOf(json);
    if (!object)
        return std::nullopt;
    const QDateTime time =
        QDateTime::fromString(object->value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    protocol::StatusSample sample;
    sample.time = protocol::SampleClock::time_point(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
    if (!readReading(*object, "power", sample.power) ||
        !readReading(*object, "pulse_width", sample.pulseWidth) || !readReading(*object, "prr", sample.prr) ||
        !readReading(*object, "board_temp", sample.boardTemp) ||
        !readReading(*object, "pump_temp", sample.pumpTemp))
        return std::nullopt;
    const QJsonArray alarms = object->value(QLatin1String("alarms")).toArray();
    if (alarms.size() != protocol::kAlarmCount)
        return std::nullopt;
    for (int i = 0; i < protocol::kAlarmCount; ++i) {
        if (!alarms[i].isBool())
            return std::nullopt;
        sample.alarms[static_cast<std::size_t>(i)] = alarms[i].toBool();
    }
    sample.db25 = std::clamp(object->value(QLatin1String("db25")).toInt(), 0, 255);
    sample.mo = object->value(QLatin1String("mo")).toBool();
    sample.pa = object->value(QLatin1String("pa")).toBool();
    return sample;
}

std::optional<AlarmEvent> parseAlarmMessage(std::string_view json)
{
    const std::optional<QJsonObject> object = objectOf(json);
    if (!object)
        return std::nullopt;
    const QJsonValue alarm = object->value(QLatin1String("alarm"));
    const QJsonValue raised = object->value(QLatin1String("raised"));
    const int number = alarm.toInt(0);
    if (!alarm.isDouble() || number < 1 || number > protocol::kAlarmCount || !raised.isBool())
        return std::nullopt;
    return AlarmEvent{number - 1, raised.toBool()};
}

std::optional<bool> parseStateMessage(std::string_view payload)
{
    if (payload == "online")
        return true;
    if (payload == "offline")
        return false;
    return std::nullopt;
}

} // namespace fleet
