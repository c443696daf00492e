// Test support: the real MQTT parts. A mosquitto broker on a free localhost port with a config
// file the test writes (plain, with a password file, or TLS with a certificate that openssl
// makes for the test), and mosquitto_sub as the independent subscriber.
#pragma once

#include "ChildProcess.h"

#include <memory>
#include <optional>
#include <string>

namespace fleettest {

// A CA and a server certificate for "localhost" (and 127.0.0.1), made by openssl in `dir`.
struct TestCertificates
{
    std::string caFile;
    std::string certFile;
    std::string keyFile;
};
[[nodiscard]] TestCertificates makeTestCertificates(const std::string& dir);

struct BrokerOptions
{
    std::optional<TestCertificates> tls;
    // A user and password the broker accepts; with one, anonymous logins are refused.
    std::optional<std::pair<std::string, std::string>> login;
    // Lines added to the config as they stand (a bridge to another broker, say).
    std::string extraConfig = {};
};

class MqttBroker
{
public:
    // Writes its config in `dir` and starts on a free port (or `port`, to start again where a
    // killed broker listened).
    MqttBroker(const std::string& dir, BrokerOptions options = {}, int port = 0);
    ~MqttBroker();

    [[nodiscard]] int port() const { return m_port; }
    // "mqtt://127.0.0.1:PORT", or "mqtts://localhost:PORT" with TLS.
    [[nodiscard]] std::string url() const;
    // Killed at once, as a crashed broker would be; no will or goodbye leaves it.
    void kill();
    void start();
    // Stopped (SIGSTOP) and let go on: a broker that stops answering but keeps its connections.
    void pause();
    void resume();
    [[nodiscard]] std::string log() const { return m_process ? m_process->errorOutput() : std::string(); }

private:
    std::string m_dir;
    BrokerOptions m_options;
    int m_port;
    std::string m_config;
    std::unique_ptr<ChildProcess> m_process;
};

struct Message
{
    std::string topic;
    std::string payload;
};

// mosquitto_sub subscribed to `filter`; the constructor returns once the broker confirmed the
// subscription, so nothing published after it is missed.
class MqttSubscriber
{
public:
    MqttSubscriber(const MqttBroker& broker, const std::string& filter, const BrokerOptions& options = {});

    // The next message whose topic ends with `topicSuffix` (others are passed over); nothing when
    // none came in time.
    std::optional<Message> next(const std::string& topicSuffix, std::chrono::milliseconds timeout = 5s);
    [[nodiscard]] bool subscribed() const { return m_subscribed; }

private:
    std::unique_ptr<ChildProcess> m_process;
    bool m_subscribed = false;
};

} // namespace fleettest
