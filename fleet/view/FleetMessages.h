// What the fleet window reads from the broker: the payload of a message (a status sample, an
// alarm change, online or offline); its topic is taken apart by parseTopic (fleet/mqtt/Topics.h).
// Messages come from the network, so anything malformed is refused rather than guessed at.
#pragma once

#include "protocol/StatusSample.h"

#include <optional>
#include <string>
#include <string_view>

namespace fleet {

// The longest serial number (in a topic) the window accepts; a laser's own is far shorter.
inline constexpr std::size_t kMaxSerialLength = 64;

// A status message: the readings as numbers or null, the DB25 value, MO, PA and six alarm
// flags, and the time of the sample (ISO 8601 with its offset). Without a readable time from 1970
// to 2199 the sample is refused: the trend window places samples by it. So is a reading the laser
// cannot report (outside its catalogue row's range, protocol::readingRange).
[[nodiscard]] std::optional<protocol::StatusSample> parseStatusMessage(std::string_view json);

struct AlarmEvent
{
    int alarm = 0; // 0..5, in the order of the alarm lamps
    bool raised = false;
};

// An alarm message: "alarm" counts from 1 to 6 on the wire.
[[nodiscard]] std::optional<AlarmEvent> parseAlarmMessage(std::string_view json);

// A state message: true for "online", false for "offline".
[[nodiscard]] std::optional<bool> parseStateMessage(std::string_view payload);

} // namespace fleet
