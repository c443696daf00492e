// What publishing is doing, for the one quiet place that shows it (the panel's system-menu entry,
// the cli's standard error): connected, retrying with the reason, and how many messages were
// dropped because the broker could not take them.
#pragma once

#include <cstdint>
#include <string>

namespace fleet {

struct PublishState
{
    enum class Phase
    {
        WaitingForLaser, // no read-out yet, so no serial number to publish under
        Connecting,
        Connected,
        Retrying, // `reason` says why the last attempt or the connection failed
        Stopped,
    };
    Phase phase = Phase::WaitingForLaser;
    std::string reason;
    std::uint64_t dropped = 0;

    bool operator==(const PublishState&) const = default;
};

// "connected to mqtt://host:1883", "retrying mqtt://host:1883: Connection refused",
// with ", 12 dropped" when anything was dropped. English; the panel words its own.
[[nodiscard]] std::string describe(const PublishState& state, const std::string& url);

} // namespace fleet
