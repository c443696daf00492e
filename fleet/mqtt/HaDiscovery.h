// Home Assistant's MQTT discovery for a published laser: one retained config message per entity,
// so that Home Assistant shows the laser as a device (serial number, firmware) with a sensor for
// each reading and a problem sensor for each alarm, read from the laser's status topic and
// available while its state topic says "online". Opt-in, and read-only: no config names a
// command topic, so Home Assistant never writes.
//
//     homeassistant/sensor/trelmo_<id>/power/config           one per reading (protocol/Readings.h)
//     homeassistant/binary_sensor/trelmo_<id>/alarm1/config   one per alarm, class "problem"
//
// <id> is the serial number with each byte outside [A-Za-z0-9-], '_' included, written as '_'
// and two upper-case hex digits: Home Assistant takes only [a-zA-Z0-9_-] there, and two serial
// numbers never share an id. An empty retained message on the same topics removes the entities.
#pragma once

#include "protocol/StatusSample.h"

#include <string>
#include <string_view>
#include <vector>

namespace fleet {

inline constexpr std::string_view kDefaultHaDiscoveryPrefix = "homeassistant/";

// The serial number as Home Assistant's ids hold it (see above); "trelmo_" comes before it.
[[nodiscard]] std::string haDeviceId(std::string_view serialNumber);

struct HaConfig
{
    std::string topic;
    std::string payload; // JSON
};

// Every entity's config for the laser whose read-out is `info`, published under `topicPrefix`
// (as normalisedTopicPrefix made it); `haPrefix` is Home Assistant's discovery prefix, with its
// '/'. Removing them is publishing an empty retained message on each topic.
[[nodiscard]] std::vector<HaConfig>
haDiscoveryConfigs(std::string_view haPrefix, std::string_view topicPrefix, const protocol::LaserInfo& info);

} // namespace fleet
