// Publishes one laser's status, read-out, line state and alarm changes to an MQTT broker, without
// ever making the laser's side wait: the calls below append to a bounded queue, or, when nothing
// waits in it, hand a sample straight to libmosquitto's own queue (which never waits for the
// network); a thread of the publisher's own connects (with the broker's will set to "offline"),
// drains the queue through libmosquitto's network thread, and restarts the connection with
// backoff when the broker is down, slow or refusing.
//
// Thread safety: every public function may be called from any thread. The state listener runs
// on the thread that changed the state: one of the publisher's own, or the caller's (a sample, a
// read-out or a closed line handed in may change it before the call returns); it must only hand
// the news on (post it to the window thread).
#pragma once

#include "fleet/mqtt/BrokerSettings.h"
#include "fleet/publish/PublishState.h"
#include "protocol/StatusSample.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace fleet {

class Publisher
{
public:
    struct Options
    {
        BrokerSettings broker;
        std::string topicPrefix = "trelmo/"; // as normalisedTopicPrefix made it
        std::size_t queueLimit = 512;        // about four minutes of status at 2 Hz
        // Home Assistant's discovery prefix ("homeassistant/"): the laser's entities are
        // announced there with each read-out (fleet/mqtt/HaDiscovery.h). Empty: none.
        std::string haDiscoveryPrefix{};
        // Removes them instead: an empty retained config on each of their topics.
        bool haDiscoveryRemove = false;
    };

    explicit Publisher(Options options);
    // Publishes "offline" when the line is still held and disconnects, waiting at most a few
    // seconds for a broker that does not answer.
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // The read-out after a connect: names the topics (by the serial number), publishes the
    // read-out and "online", both retained (and Home Assistant's configs before them, when asked).
    void laserInfoRead(const protocol::LaserInfo& info);
    // A completed status chain, and one alarm message for each alarm that changed since the last.
    void statusSampled(const protocol::StatusSample& sample);
    // The line to the laser was lost or closed: "offline", retained.
    void lineClosed();

    [[nodiscard]] PublishState state() const;
    [[nodiscard]] const std::string& url() const { return m_url; }
    // Called after each change of state() (phase, reason or dropped count).
    void setStateListener(std::function<void()> listener);

    struct Core;

private:
    std::shared_ptr<Core> m_core;
    std::string m_url;
    std::thread m_thread;
};

} // namespace fleet
