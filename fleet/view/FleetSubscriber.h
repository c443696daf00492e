// The fleet window's line to the broker: a libmosquitto client whose own thread receives the
// lasers' messages, decodes them there and hands them to the window thread in batches, so that
// neither a busy broker nor a slow network ever makes the window wait.
//
// Threads: the constructor, start(), the destructor and every accessor run on the window thread.
// libmosquitto's loop thread runs the callbacks; it touches only the inbox (under m_lock) and
// posts a wake-up to the window thread, which takes the whole inbox at once.
#pragma once

#include "fleet/view/FleetMessages.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace fleet {

struct FleetBroker
{
    std::string host = "localhost";
    int port = 1883;
    bool tls = false;
    std::string caFile; // TLS: empty for the system's CA store
    std::string user;   // empty: no login
    std::string password;
    std::string topicPrefix = "trelmo/";
};

// One decoded message, on its way to the window thread.
struct FleetUpdate
{
    enum class Kind
    {
        Status,
        Online,
        Offline,
        Alarm,
    };
    std::string serial;
    Kind kind = Kind::Status;
    protocol::StatusSample sample; // Status
    AlarmEvent alarm;              // Alarm
};

enum class LinkState
{
    Connecting,
    Connected,
    Retrying,
};

class FleetSubscriber : public QObject
{
    Q_OBJECT

public:
    // Messages waiting for the window thread beyond this many are dropped and counted: a window
    // thread that far behind would only show old news.
    static constexpr std::size_t kInboxLimit = 100000;
    // The broker hears from us at least this often, and notices a vanished window within 1.5 times.
    static constexpr int kKeepAliveSeconds = 10;

    using UpdateSink = std::function<void(std::vector<FleetUpdate>& updates)>;

    explicit FleetSubscriber(FleetBroker settings, QObject* parent = nullptr);
    ~FleetSubscriber() override;

    // Receives every batch of updates on the window thread.
    void setUpdateSink(UpdateSink sink) { m_sink = std::move(sink); }
    // Starts connecting; the connection then keeps itself up, retrying with backoff.
    void start();

    [[nodiscard]] LinkState state() const { return m_state; }
    // Why the last attempt failed or the connection was lost (the library's own text).
    [[nodiscard]] const std::string& reason() const { return m_reason; }
    [[nodiscard]] const FleetBroker& settings() const { return m_settings; }
    // Messages decoded, refused as malformed, and dropped because the inbox was full.
    [[nodiscard]] std::uint64_t received() const { return m_received.load(); }
    [[nodiscard]] std::uint64_t malformed() const { return m_malformed.load(); }
    [[nodiscard]] std::uint64_t dropped() const { return m_dropped.load(); }

signals:
    void stateChanged();

private:
    static void onConnect(mosquitto* client, void* self, int result);
    static void onDisconnect(mosquitto* client, void* self, int result);
    static void onSubscribe(mosquitto* client, void* self, int mid, int count, const int* granted);
    static void onMessage(mosquitto* client, void* self, const mosquitto_message* message);

    void connectOrRetry();
    void receive(const mosquitto_message& message);
    void deliver(FleetUpdate update);
    void postState(LinkState state, std::string reason);
    void takeInbox();

    FleetBroker m_settings;
    mosquitto* m_client = nullptr;
    UpdateSink m_sink;
    LinkState m_state = LinkState::Connecting;
    std::string m_reason;
    bool m_loopStarted = false;
    int m_retryDelayMs = 1000;               // before a first connection got under way
    std::atomic<int> m_lastSubscription{-1}; // the message id of the last SUBSCRIBE sent

    std::mutex m_lock; // guards m_inbox and m_wakePosted
    std::vector<FleetUpdate> m_inbox;
    bool m_wakePosted = false;
    std::atomic<std::uint64_t> m_received{0};
    std::atomic<std::uint64_t> m_malformed{0};
    std::atomic<std::uint64_t> m_dropped{0};
};

} // namespace fleet
