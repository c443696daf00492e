#include "fleet/view/FleetMessages.h"

#include "fleet/mqtt/Topics.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace fleet {

namespace {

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
    if (payload == kStateOnline)
        return true;
    if (payload == kStateOffline)
        return false;
    return std::nullopt;
}

} // namespace fleet
