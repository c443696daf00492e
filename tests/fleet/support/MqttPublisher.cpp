/*
 * Gives a test a publisher that, once its constructor returns, is either connected or reports it
 * is not. The constructor parses the URL, builds the client with two handlers and waits up to
 * kWait for the connect result. publish waits until the broker has acknowledged one more QoS 1
 * message than it had before the send. The handlers and both waits share m_lock and m_changed.
 */
#include "MqttPublisher.h"

#include <chrono>

namespace fleettest {
namespace {

constexpr auto kWait = std::chrono::seconds(5);

} // namespace

MqttPublisher::MqttPublisher(const std::string& url)
{
    std::string error;
    const std::optional<fleet::BrokerUrl> parsed = fleet::parseBrokerUrl(url, error);
    // On a URL that does not parse, m_client stays null and m_connected false, so publish returns
    // false before it touches m_client.
    if (!parsed)
        return;
    fleet::MqttClient::Handlers handlers;
    handlers.connected = [this](int rc) {
        const std::lock_guard guard(m_lock);
        m_accepted = rc == 0;
        m_changed.notify_all();
    };
    handlers.published = [this](int) {
        const std::lock_guard guard(m_lock);
        ++m_acknowledged;
        m_changed.notify_all();
    };
    m_client = std::make_unique<fleet::MqttClient>(
        "trelmo-test-publisher", fleet::BrokerSettings{*parsed, {}, {}, {}}, std::move(handlers));
    if (m_client->start() != 0)
        return;
    std::unique_lock lock(m_lock);
    m_connected = m_changed.wait_for(lock, kWait, [this] { return m_accepted; });
}

MqttPublisher::~MqttPublisher() = default;

bool MqttPublisher::publish(const std::string& topic, const std::string& payload, bool retain)
{
    if (!m_connected)
        return false;
    std::unique_lock lock(m_lock);
    // The count is taken before the send: with 3 acknowledged so far, this waits for 4. The lock
    // is released during the send so that the published handler can take it meanwhile.
    const int expected = m_acknowledged + 1;
    lock.unlock();
    if (m_client->publish(topic, payload, 1, retain) != 0)
        return false;
    lock.lock();
    return m_changed.wait_for(lock, kWait, [&] { return m_acknowledged >= expected; });
}

} // namespace fleettest
