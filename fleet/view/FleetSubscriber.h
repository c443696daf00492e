// The fleet window's line to the broker: one MqttClient (fleet/mqtt) subscribed to every laser's
// topics. A worker thread of its own connects, and starts a new client with backoff when a
// connection cannot be made or libmosquitto's loop gives up; libmosquitto's network thread
// receives the lasers' messages, decodes them there and hands them to the window thread in
// batches. The window thread never waits for the broker: not for a name lookup, a TCP or TLS
// handshake, nor a broker that is slow to go.
//
// Threads: the constructor, start(), the destructor and every accessor run on the window thread.
// The worker and the network thread touch only the shared core (under its lock) and post their
// news to the window thread, which takes the whole inbox at once.
#pragma once

#include "fleet/mqtt/BrokerSettings.h"
#include "fleet/mqtt/SitePrefixes.h"
#include "fleet/view/FleetMessages.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fleet {

// One decoded message, on its way to the window thread.
struct FleetUpdate
{
    enum class Kind
    {
        Status,
        Online,
        Offline,
        Alarm,
        SiteUp,   // the site's bridge to this broker is connected (serial empty)
        SiteDown, // the site's bridge is down: its lasers cannot be heard (serial empty)
    };
    std::string serial;       // as it stands in the topic (topicSerial's escape)
    std::string serialNumber; // what it stands for, as the window shows it
    std::string site;         // empty when the window reads one prefix without '+'
    Kind kind = Kind::Status;
    protocol::StatusSample sample; // Status
    // Status: the broker kept it (a retained message): the last known value, however old, and
    // no sign of a live laser.
    bool retained = false;
    // Status: how old the sample was by its own time when it arrived (0 for one from the future).
    std::int64_t ageMs = 0;
    AlarmEvent alarm; // Alarm
};

enum class LinkState
{
    Connecting,
    Connected,
    Retrying,
};

// Why the last attempt failed or the connection was lost, for the window to say in its language.
struct LinkReason
{
    enum class Kind
    {
        None,
        Refused, // the broker's CONNACK refused us: `code` is its return code
        Lost,    // an established connection ended
        System,  // a socket error: `code` is errno
        Lookup,  // the host name could not be resolved
        Other,   // `text` says it (TLS, a CA file, libmosquitto)
    };
    Kind kind = Kind::None;
    int code = 0;
    std::string text; // in English, as the system or libmosquitto gave it

    friend bool operator==(const LinkReason&, const LinkReason&) = default;
};

class FleetSubscriber : public QObject
{
    Q_OBJECT

public:
    // Messages waiting for the window thread beyond this many are dropped and counted: a window
    // thread that far behind would only show old news.
    static constexpr std::size_t kInboxLimit = 100000;

    using NewsListener = std::function<void()>;

    FleetSubscriber(BrokerSettings broker, SitePrefixes prefixes, QObject* parent = nullptr);
    // Returns at once when the worker is still stuck in a name lookup or a handshake: the worker
    // then ends on its own, and nothing of it reaches this object any more.
    ~FleetSubscriber() override;

    // Called on the window thread when messages wait in the inbox that waited for none before:
    // once until the next take(), however many follow, so that a burst is one wake-up.
    void setNewsListener(NewsListener listener) { m_news = std::move(listener); }
    // Every message waiting, oldest first; the next one to come is news again.
    [[nodiscard]] std::vector<FleetUpdate> take();
    // Starts connecting; the connection then keeps itself up, retrying with backoff.
    void start();

    [[nodiscard]] LinkState state() const { return m_state; }
    // Why the last attempt failed or the connection was lost.
    [[nodiscard]] const LinkReason& reason() const { return m_reason; }
    [[nodiscard]] const SitePrefixes& prefixes() const;
    [[nodiscard]] const BrokerUrl& url() const;
    // Messages decoded, refused as malformed, and dropped because the inbox was full.
    [[nodiscard]] std::uint64_t received() const;
    [[nodiscard]] std::uint64_t malformed() const;
    [[nodiscard]] std::uint64_t dropped() const;

    struct Core;

signals:
    void stateChanged();

private:
    std::shared_ptr<Core> m_core;
    std::thread m_worker;
    NewsListener m_news;
    LinkState m_state = LinkState::Connecting;
    LinkReason m_reason;
};

} // namespace fleet
