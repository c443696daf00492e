// One libmosquitto client, set up from BrokerSettings the same way for the publisher and the
// fleet window: credentials, TLS with the system's CA store or the named CA file, keepalive,
// reconnect backoff, and a network thread running libmosquitto's loop. Nothing here
// runs the network on the caller's thread except the first connection in start(); call start()
// from a worker thread, never from one that must not block.
//
// Thread safety: the handlers run on libmosquitto's network thread, one at a time. publish(),
// subscribe() and disconnect() may be called from any thread.
#pragma once

#include "fleet/mqtt/BrokerSettings.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

struct mosquitto;

namespace fleet {

struct MosquittoLibrary;

class MqttClient
{
public:
    struct Handlers
    {
        // The broker's answer to a connect: 0 accepted, otherwise refused (reasonText names why).
        std::function<void(int rc)> connected;
        // The connection ended; 0 when we asked for it. `loopEnded` is true when libmosquitto's
        // thread stops on this error instead of reconnecting (a TLS failure, or a first
        // connection that never came about): the owner must stop() and start() again. `why` is
        // failureText(rc).
        std::function<void(int rc, bool loopEnded, const std::string& why)> disconnected;
        std::function<void(int mid)> published;
        // The broker took the subscription sent with message id `mid`.
        std::function<void(int mid)> subscribed;
        std::function<void(std::string_view topic, std::string_view payload, bool retained)> message;
    };

    // Reconnects wait 1 s, then twice as long each time, up to this.
    static constexpr int kMaxReconnectDelayS = 30;
    // The same backoff for an owner that starts a new client after `failures` failed starts.
    [[nodiscard]] static std::chrono::seconds retryDelay(int failures);

    // A client id no other client has: "trelmo", `role` (one letter or digit), and 16 hex digits
    // of the process id, a number drawn once per process and a count of the ids made, so that no
    // two clients of one process, of one machine or (but for a 1 in 2^28 chance) of a plant share
    // one. 23 bytes of letters and digits: what every MQTT 3.1.1 broker must accept.
    [[nodiscard]] static std::string uniqueClientId(char role);

    MqttClient(std::string clientId, BrokerSettings settings, Handlers handlers);
    ~MqttClient();
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Empty when the client was made and set up; otherwise why not (a CA file that cannot be read).
    [[nodiscard]] const std::string& setupError() const { return m_setupError; }

    // The message the broker publishes for us when we vanish without a disconnect.
    [[nodiscard]] bool setWill(const std::string& topic, std::string_view payload, int qos, bool retain);

    // Connects (the name lookup, the TCP connection, the TLS handshake and the CONNECT sent, on
    // the caller's thread), then starts the network thread, which reconnects with backoff from
    // then on. 0, or why the connection failed: then no thread runs and the caller tries again
    // later (a new client, or start() again).
    int start();
    // A clean disconnect (no will), then the network thread joined.
    void stop();

    // 0 or an error code; `mid` gets the message id that `published` will report.
    int publish(const std::string& topic, std::string_view payload, int qos, bool retain, int* mid = nullptr);
    // 0 or an error code; `mid` gets the message id that `subscribed` will report.
    int subscribe(const std::string& filter, int qos, int* mid = nullptr);

    // A libmosquitto result or CONNACK code as a short English text, with the system's reason for
    // a socket error.
    [[nodiscard]] static std::string reasonText(int rc);
    // Why the last attempt failed with `rc`: libmosquitto's first error message since start()
    // (a TLS failure is told only there; what follows it is its consequence), or reasonText(rc).
    [[nodiscard]] std::string failureText(int rc) const;
    [[nodiscard]] static std::string connackText(int rc);
    // What kind of failure a libmosquitto result `rc` is, for a caller that words it itself.
    enum class Failure
    {
        Lost,    // an established connection ended
        Lookup,  // the host name could not be resolved
        Socket,  // a socket error: errno says which
        Refused, // the broker refused the connection; its CONNACK said why
        Other,
    };
    [[nodiscard]] static Failure failureKind(int rc);

private:
    void reportDisconnect(int rc, bool loopEnded);

    const MosquittoLibrary* m_library = nullptr; // nullptr: it could not be loaded (m_setupError)
    mosquitto* m_mosq = nullptr;
    BrokerSettings m_settings;
    Handlers m_handlers;
    std::string m_setupError;
    std::thread m_network;                     // runs libmosquitto's loop once connected
    std::atomic<bool> m_stopping = false;      // stop() ends the loop: not an error to tell
    std::atomic<bool> m_everConnected = false; // the broker accepted this client once
    mutable std::mutex m_errorLock;
    std::string m_firstError; // libmosquitto's first error message since start()
};

} // namespace fleet
