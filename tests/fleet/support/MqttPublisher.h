// Test support: a publisher on the program's own MqttClient that connects before it returns and
// publishes at QoS 1, waiting for the broker's acknowledgement, so that a test knows a message is
// at the broker before it looks at what a subscriber made of it.
#pragma once

#include "fleet/mqtt/MqttClient.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace fleettest {

class MqttPublisher
{
public:
    // `url` as MqttBroker::url() gives it; no login, the system's CA store.
    explicit MqttPublisher(const std::string& url);
    ~MqttPublisher();

    [[nodiscard]] bool connected() const { return m_connected; }
    // True once the broker has acknowledged the message.
    bool publish(const std::string& topic, const std::string& payload, bool retain = false);

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_acknowledged = 0;
    bool m_accepted = false;
    bool m_connected = false;
    std::unique_ptr<fleet::MqttClient> m_client;
};

} // namespace fleettest
