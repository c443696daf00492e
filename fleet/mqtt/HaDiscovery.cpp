/*
 * Builds Home Assistant's discovery messages for one laser: a sensor config per row of
 * protocol::kReadings and a binary_sensor config per alarm. Every config starts from entity(),
 * which sets the name, the unique id and the status and state topics, and ends with the device
 * object built once from the laser's info. haDeviceId gives the id that names the node in each
 * discovery topic and begins each unique id, while topicSerial and topicOf give the laser's own
 * topics under topicPrefix.
 */
#include "fleet/mqtt/HaDiscovery.h"

#include "fleet/mqtt/Topics.h"
#include "protocol/JsonObject.h"
#include "protocol/Readings.h"
#include "protocol/StatusJson.h"

namespace fleet {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

bool isIdChar(char c)
{
    // Only ASCII letters, digits and '-' pass unescaped.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Home Assistant's sensor device class for a kind of quantity, where one fits its unit: it has
// none for a share of full scale in %, nor for nanoseconds.
std::string_view sensorClass(protocol::Quantity quantity)
{
    // Fraction and Duration give an empty view, and the caller then leaves device_class out.
    switch (quantity) {
    case protocol::Quantity::Frequency:
        return "frequency";
    case protocol::Quantity::Temperature:
        return "temperature";
    case protocol::Quantity::Fraction:
    case protocol::Quantity::Duration:
        break;
    }
    return {};
}

// What every entity of the laser carries: its device, its availability from the state topic.
struct Laser
{
    // "trelmo_" plus haDeviceId; it identifies the device and begins every unique_id.
    std::string nodeId;
    std::string statusTopic;
    std::string stateTopic;
    protocol::JsonObject device;
};

// unique_id joins nodeId and objectId, so it differs per entity and per laser: serial "A 1" and
// objectId "alarm1" give "trelmo_A_201_alarm1".
protocol::JsonObject entity(const Laser& laser, std::string_view name, const std::string& objectId)
{
    protocol::JsonObject config;
    config.utf8("name", name)
        .text("unique_id", laser.nodeId + "_" + objectId)
        .text("state_topic", laser.statusTopic)
        .text("availability_topic", laser.stateTopic)
        .text("payload_available", kStateOnline)
        .text("payload_not_available", kStateOffline);
    return config;
}

} // namespace

std::string haDeviceId(std::string_view serialNumber)
{
    std::string out;
    for (const char c : serialNumber) {
        if (isIdChar(c)) {
            out += c;
            continue;
        }
        // Unsigned, so a byte above 0x7F splits into two digits correctly: UTF-8 'é' (0xC3 0xA9)
        // gives "_C3_A9".
        const auto byte = static_cast<unsigned char>(c);
        out += '_';
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0xF];
    }
    return out;
}

std::vector<HaConfig> haDiscoveryConfigs(std::string_view haPrefix, std::string_view topicPrefix,
                                         const protocol::LaserInfo& info)
{
    // The laser's own topics use topicSerial; the discovery topics and ids use haDeviceId.
    const std::string serial = topicSerial(info.serialNumber);
    Laser laser{"trelmo_" + haDeviceId(info.serialNumber),
                topicOf(topicPrefix, serial, TopicKind::Status),
                topicOf(topicPrefix, serial, TopicKind::State),
                {}};
    laser.device.text("identifiers", laser.nodeId)
        .text("name", "Trelmo laser " + info.serialNumber)
        .utf8("model", "pulsed fiber laser")
        .text("serial_number", info.serialNumber)
        .text("sw_version", info.firmware);
    // Nothing is put between haPrefix and the component, so haPrefix must end in '/':
    // "homeassistant/" gives "homeassistant/sensor/trelmo_<id>/<objectId>/config".
    const auto topic = [&](std::string_view component, const std::string& objectId) {
        return std::string(haPrefix) + std::string(component) + "/" + laser.nodeId + "/" + objectId +
               "/config";
    };

    std::vector<HaConfig> configs;
    for (const protocol::ReadingRow& row : protocol::kReadings) {
        const std::string objectId(row.key);
        protocol::JsonObject config = entity(laser, row.name, objectId);
        // The template reads the row's key from the JSON on the status topic, so each key must be
        // a field of that JSON.
        config.text("value_template", "{{ value_json." + objectId + " }}")
            .utf8("unit_of_measurement", row.unit)
            .text("state_class", "measurement");
        if (const std::string_view deviceClass = sensorClass(row.quantity); !deviceClass.empty())
            config.text("device_class", deviceClass);
        config.object("device", laser.device);
        configs.push_back({topic("sensor", objectId), config.line()});
    }
    // Numbered from 1 in ids but indexed from 0 in the template: i = 0 gives "alarm1", reading
    // value_json.alarms[0].
    for (int i = 0; i < protocol::kAlarmCount; ++i) {
        const std::string objectId = "alarm" + std::to_string(i + 1);
        protocol::JsonObject config =
            entity(laser, "Alarm: " + std::string(protocol::alarmName(i)), objectId);
        // The template yields exactly the payload_on and payload_off texts, so the entity reads on
        // or off.
        config.text("value_template", "{{ 'ON' if value_json.alarms[" + std::to_string(i) + "] else 'OFF' }}")
            .text("payload_on", "ON")
            .text("payload_off", "OFF")
            .text("device_class", "problem")
            .object("device", laser.device);
        configs.push_back({topic("binary_sensor", objectId), config.line()});
    }
    return configs;
}

} // namespace fleet
