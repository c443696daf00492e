/*
 * Turns payloads from the broker into status samples, alarm changes and line states, and refuses
 * anything malformed instead of guessing. Each JSON payload goes through objectOf once.
 * parseStatusMessage then checks the time against a fixed window, and each reading against its
 * catalogue range through the kReadingKeys table, so one bad field refuses the whole message.
 * State payloads are compared as plain text with the constants the publisher sends.
 */
#include "fleet/view/FleetMessages.h"

#include "fleet/mqtt/Topics.h"
#include "protocol/Catalogue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace fleet {

namespace {

// Only a JSON object passes; a parse error, an array or a bare value all give nullopt, so callers
// can read members straight away.
std::optional<QJsonObject> objectOf(std::string_view json)
{
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The times a sample can carry: from 1970 to the end of 2199. Far inside what the sample clock
// holds (its nanoseconds span 1678 to 2262), so that converting one never overflows.
constexpr std::int64_t kEarliestSampleMs = 0;
// One millisecond before 2200-01-01 UTC, so the last accepted time is 2199-12-31T23:59:59.999Z.
constexpr std::int64_t kLatestSampleMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::sys_days{std::chrono::year{2200} / std::chrono::January / 1}.time_since_epoch())
        .count() -
    1;

struct ReadingKey
{
    const char* key;
    // readReading writes through this member pointer, so one loop over the table fills every
    // reading.
    std::optional<double> protocol::StatusSample::*reading;
    protocol::Code code; // whose catalogue row says what the laser reports there
};

constexpr ReadingKey kReadingKeys[] = {
    {"power", &protocol::StatusSample::power, protocol::Code::Power},
    {"pulse_width", &protocol::StatusSample::pulseWidth, protocol::Code::PulseWidth},
    {"prr", &protocol::StatusSample::prr, protocol::Code::Prr},
    {"board_temp", &protocol::StatusSample::boardTemp, protocol::Code::BoardTemp},
    {"pump_temp", &protocol::StatusSample::pumpTemp, protocol::Code::PumpTemp},
};

// A reading is a number the laser can report, or null when it sent none; anything else (a text,
// 1e300 %, -273.5 degrees) refuses the message: it did not come from a laser.
bool readReading(const QJsonObject& object, const ReadingKey& key, protocol::StatusSample& sample)
{
    std::optional<double>& value = sample.*key.reading;
    const QJsonValue member = object.value(QLatin1String(key.key));
    // A missing key reads as undefined, not null, so it fails isDouble below and refuses the
    // message; only an explicit null clears the reading.
    if (member.isNull()) {
        value.reset();
        return true;
    }
    if (!member.isDouble())
        return false;
    const double number = member.toDouble();
    const protocol::ValueRange range = protocol::readingRange(key.code);
    if (!std::isfinite(number) || number < range.min || number > range.max)
        return false;
    value = number;
    return true;
}

} // namespace

std::optional<protocol::StatusSample> parseStatusMessage(std::string_view json)
{
    const std::optional<QJsonObject> object = objectOf(json);
    if (!object)
        return std::nullopt;
    // A missing or non-string time reads as an empty string, which gives an invalid QDateTime and
    // so a refusal.
    const QDateTime time =
        QDateTime::fromString(object->value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    const std::int64_t ms = time.toMSecsSinceEpoch();
    if (ms < kEarliestSampleMs || ms > kLatestSampleMs)
        return std::nullopt;
    protocol::StatusSample sample;
    sample.time = protocol::SampleClock::time_point(std::chrono::milliseconds(ms));
    for (const ReadingKey& key : kReadingKeys)
        if (!readReading(*object, key, sample))
            return std::nullopt;
    // A missing or non-array value reads as an empty array, which the size check refuses.
    const QJsonArray alarms = object->value(QLatin1String("alarms")).toArray();
    if (alarms.size() != protocol::kAlarmCount)
        return std::nullopt;
    for (int i = 0; i < protocol::kAlarmCount; ++i) {
        if (!alarms[i].isBool())
            return std::nullopt;
        sample.alarms[static_cast<std::size_t>(i)] = alarms[i].toBool();
    }
    // A missing, fractional or non-numeric db25 reads 0, and an out-of-range one is clamped: 300
    // becomes 255.
    sample.db25 = std::clamp(object->value(QLatin1String("db25")).toInt(), 0, 255);
    // Unlike the readings, a missing mo or pa is not refused; it reads false.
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
    // toInt gives 0 for a fractional or non-numeric value, so 2.5 fails the range check; "alarm":
    // 3 becomes AlarmEvent{2, ...}.
    const int number = alarm.toInt(0);
    if (!alarm.isDouble() || number < 1 || number > protocol::kAlarmCount || !raised.isBool())
        return std::nullopt;
    return AlarmEvent{number - 1, raised.toBool()};
}

std::optional<bool> parseStateMessage(std::string_view payload)
{
    // An exact comparison: a different case or a trailing newline is refused.
    if (payload == kStateOnline)
        return true;
    if (payload == kStateOffline)
        return false;
    return std::nullopt;
}

} // namespace fleet
