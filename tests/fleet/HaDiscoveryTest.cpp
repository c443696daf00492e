// Home Assistant's discovery configs against the discovery schema as Home Assistant documents it
// (the tables below): each config's topic, its keys, the device classes with their units, the
// availability from the laser's state topic, and no command topic anywhere.
#include "fleet/mqtt/HaDiscovery.h"
#include "fleet/mqtt/Topics.h"
#include "protocol/Readings.h"
#include "protocol/StatusJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace fleet;

// The keys of the MQTT sensor and binary sensor that the configs may use, and the device's.
const std::set<QString> kCommonKeys = {"name",
                                       "unique_id",
                                       "state_topic",
                                       "value_template",
                                       "availability_topic",
                                       "payload_available",
                                       "payload_not_available",
                                       "device",
                                       "device_class"};
const std::map<QString, std::set<QString>> kComponentKeys = {
    {"sensor", {"unit_of_measurement", "state_class"}},
    {"binary_sensor", {"payload_on", "payload_off"}},
};
const std::set<QString> kDeviceKeys = {"identifiers",   "name",       "model",
                                       "serial_number", "sw_version", "manufacturer"};
// Sensor device classes and the units Home Assistant accepts for them; binary sensors' classes.
const std::map<QString, std::set<QString>> kSensorClassUnits = {
    {"temperature", {QStringLiteral("\u00b0C"), QStringLiteral("\u00b0F"), "K"}},
    {"frequency", {"Hz", "kHz", "MHz", "GHz"}},
};
const std::set<QString> kBinaryClasses = {"problem"};

protocol::LaserInfo laser(const std::string& serial)
{
    protocol::LaserInfo info;
    info.serialNumber = serial;
    info.firmware = "V2.31";
    return info;
}

QJsonObject parsed(const std::string& payload)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(payload), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << payload;
    return document.object();
}

TEST(HaDiscovery, ConfigsKeepToTheDocumentedSchema)
{
    const std::vector<HaConfig> configs =
        haDiscoveryConfigs("homeassistant/", "plant1/", laser("LSR-2026/01"));
    const QRegularExpression topicForm(
        R"(^homeassistant/(sensor|binary_sensor)/([a-zA-Z0-9_-]+)/([a-zA-Z0-9_-]+)/config$)");
    std::map<QString, int> perComponent;
    std::set<QString> uniqueIds;
    for (const HaConfig& config : configs) {
        SCOPED_TRACE(config.topic);
        const QRegularExpressionMatch topic = topicForm.match(QString::fromStdString(config.topic));
        ASSERT_TRUE(topic.hasMatch());
        const QString component = topic.captured(1);
        EXPECT_EQ(topic.captured(2), "trelmo_LSR-2026_2F01");
        ++perComponent[component];
        const QJsonObject json = parsed(config.payload);
        for (const QString& key : json.keys()) {
            EXPECT_TRUE(kCommonKeys.contains(key) || kComponentKeys.at(component).contains(key))
                << key.toStdString();
            EXPECT_FALSE(key.contains("command")) << "Home Assistant must never write: " << key.toStdString();
        }
        for (const char* required :
             {"name", "unique_id", "state_topic", "value_template", "availability_topic"})
            EXPECT_TRUE(json.contains(required)) << required;
        EXPECT_TRUE(uniqueIds.insert(json["unique_id"].toString()).second);
        EXPECT_EQ(json["state_topic"].toString(), "plant1/LSR-2026%2F01/status");
        EXPECT_EQ(json["availability_topic"].toString(), "plant1/LSR-2026%2F01/state");
        EXPECT_EQ(json["payload_available"].toString(), kStateOnline.data());
        EXPECT_EQ(json["payload_not_available"].toString(), kStateOffline.data());
        const QJsonObject device = json["device"].toObject();
        for (const QString& key : device.keys())
            EXPECT_TRUE(kDeviceKeys.contains(key)) << key.toStdString();
        EXPECT_EQ(device["identifiers"].toString(), "trelmo_LSR-2026_2F01");
        EXPECT_EQ(device["serial_number"].toString(), "LSR-2026/01");
        EXPECT_EQ(device["sw_version"].toString(), "V2.31");
        const QString deviceClass = json["device_class"].toString();
        if (component == "sensor") {
            const QString unit = json["unit_of_measurement"].toString();
            EXPECT_TRUE(deviceClass.isEmpty() || kSensorClassUnits.at(deviceClass).contains(unit))
                << unit.toStdString();
            EXPECT_EQ(json["state_class"].toString(), "measurement");
        } else {
            EXPECT_TRUE(kBinaryClasses.contains(deviceClass)) << deviceClass.toStdString();
        }
    }
    EXPECT_EQ(perComponent["sensor"], static_cast<int>(std::size(protocol::kReadings)));
    EXPECT_EQ(perComponent["binary_sensor"], protocol::kAlarmCount);
}

// Each reading's sensor takes its name, unit and key from the reading's row; each alarm's
// problem sensor its name and its place in the status message's alarms.
TEST(HaDiscovery, SensorsComeFromTheReadingRowsAndTheAlarms)
{
    const std::vector<HaConfig> configs = haDiscoveryConfigs("ha/", "trelmo/", laser("TL2026A00417"));
    std::map<std::string, QJsonObject> byTopic;
    for (const HaConfig& config : configs)
        byTopic[config.topic] = parsed(config.payload);
    const std::pair<const char*, const char*> readings[] = {{"power", "%"},
                                                            {"pulse_width", "ns"},
                                                            {"prr", "kHz"},
                                                            {"board_temp", "\u00b0C"},
                                                            {"pump_temp", "\u00b0C"}};
    for (const auto& [key, unit] : readings) {
        const QJsonObject sensor = byTopic["ha/sensor/trelmo_TL2026A00417/" + std::string(key) + "/config"];
        EXPECT_EQ(sensor["unit_of_measurement"].toString(), QString::fromUtf8(unit)) << key;
        EXPECT_EQ(sensor["value_template"].toString(), QStringLiteral("{{ value_json.%1 }}").arg(key));
    }
    EXPECT_EQ(byTopic["ha/sensor/trelmo_TL2026A00417/prr/config"]["device_class"].toString(), "frequency");
    EXPECT_EQ(byTopic["ha/sensor/trelmo_TL2026A00417/pump_temp/config"]["device_class"].toString(),
              "temperature");
    EXPECT_FALSE(byTopic["ha/sensor/trelmo_TL2026A00417/power/config"].contains("device_class"));
    const QJsonObject seedTec = byTopic["ha/binary_sensor/trelmo_TL2026A00417/alarm4/config"];
    EXPECT_EQ(seedTec["name"].toString(), "Alarm: seed TEC");
    EXPECT_EQ(seedTec["value_template"].toString(), "{{ 'ON' if value_json.alarms[3] else 'OFF' }}");
    EXPECT_EQ(seedTec["device_class"].toString(), "problem");
}

// The rows name the status message's keys: each row's reading is found under its key.
TEST(HaDiscovery, TheReadingRowsNameTheStatusMessagesKeys)
{
    protocol::StatusSample sample;
    double value = 11;
    for (const protocol::ReadingRow& row : protocol::kReadings)
        sample.*row.value = value++;
    const QJsonObject json = parsed(protocol::statusJson(sample, false));
    value = 11;
    for (const protocol::ReadingRow& row : protocol::kReadings)
        EXPECT_EQ(json[QString::fromUtf8(row.key.data(), static_cast<int>(row.key.size()))].toDouble(),
                  value++)
            << row.key;
}

TEST(HaDiscovery, DeviceIdsKeepToHomeAssistantsCharactersAndApart)
{
    const std::pair<const char*, const char*> cases[] = {
        {"TL2026A00417", "TL2026A00417"},
        {"LSR-2026.01", "LSR-2026_2E01"},
        {"LSR-2026/01", "LSR-2026_2F01"},
        {"LSR-2026_01", "LSR-2026_5F01"},
        {"a b%", "a_20b_25"},
        {"", ""},
    };
    for (const auto& [serial, id] : cases)
        EXPECT_EQ(haDeviceId(serial), id) << serial;
}

} // namespace
