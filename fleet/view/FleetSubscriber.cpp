#include "fleet/view/FleetSubscriber.h"

#include "fleet/mqtt/MqttClient.h"
#include "fleet/mqtt/Topics.h"

#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace fleet {

namespace {

using Clock = std::chrono::steady_clock;

// How long closing the window waits for the worker before leaving it to end on its own.
constexpr auto kStopWait = std::chrono::seconds(1);
// The one subscription: status at most once, as it is published; state and alarm changes at
// least once.
constexpr int kSubscriptionQos = 1;

} // namespace

struct FleetSubscriber::Core
{
    Core(BrokerSettings b, std::string p) : broker(std::move(b)), prefix(std::move(p)) {}

    const BrokerSettings broker;
    const std::string prefix;

    std::mutex mutex;
    std::condition_variable wake;
    bool stopRequested = false;
    bool finished = false;
    std::condition_variable finishedChanged;

    // The connection, guarded by `mutex`; made and dropped by the worker only.
    std::unique_ptr<MqttClient> client;
    bool loopEnded = false;
    int failures = 0;
    Clock::time_point restartAt{};
    int lastSubscription = -1;
    LinkState state = LinkState::Connecting;
    std::string reason;

    // The window thread's side, cleared when the subscriber goes: from then on nothing is posted.
    std::function<void(LinkState, std::string)> postState;
    std::function<void()> postInbox;

    // Decoded messages for the window thread, guarded by `mutex`.
    std::vector<FleetUpdate> inbox;
    bool wakePosted = false;
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> malformed{0};
    std::atomic<std::uint64_t> dropped{0};

    void setState(LinkState s, std::string why)
    {
        if (s == state && why == reason)
            return;
        state = s;
        reason = std::move(why);
        if (postState)
            postState(state, reason);
    }

    void run();
    void makeClient(std::unique_lock<std::mutex>& lock);
    void dropClient(std::unique_lock<std::mutex>& lock);
    void receive(std::string_view topic, std::string_view payload);
    MqttClient::Handlers handlers();
};

MqttClient::Handlers FleetSubscriber::Core::handlers()
{
    MqttClient::Handlers h;
    h.connected = [this](int rc) {
        std::unique_lock lock(mutex);
        if (rc != 0) {
            setState(LinkState::Retrying,
                     "the broker refused the connection: " + MqttClient::connackText(rc));
            return;
        }
        failures = 0;
        // A clean session: subscribe afresh on each connection; the retained states bring the
        // table up to date at once.
        if (client)
            client->subscribe(subscriptionFilter(prefix), kSubscriptionQos, &lastSubscription);
    };
    h.subscribed = [this](int mid) {
        // Connected once the broker has taken the subscription: from then on nothing is missed.
        std::lock_guard lock(mutex);
        if (mid == lastSubscription)
            setState(LinkState::Connected, {});
    };
    h.disconnected = [this](int rc, bool ended, const std::string& why) {
        std::lock_guard lock(mutex);
        loopEnded = loopEnded || ended;
        // A refused CONNACK has already said why; the disconnect that follows it says less.
        const bool alreadyExplained =
            state == LinkState::Retrying && !reason.empty() && rc == 5 /* MOSQ_ERR_CONN_REFUSED */;
        if (rc != 0 && !stopRequested && !alreadyExplained)
            setState(LinkState::Retrying, why);
        wake.notify_all();
    };
    h.message = [this](std::string_view topic, std::string_view payload, bool) { receive(topic, payload); };
    return h;
}

void FleetSubscriber::Core::makeClient(std::unique_lock<std::mutex>& lock)
{
    client = std::make_unique<MqttClient>(MqttClient::uniqueClientId('F'), broker, handlers());
    if (!client->setupError().empty()) {
        setState(LinkState::Retrying, client->setupError());
        client.reset();
        restartAt = Clock::now() + MqttClient::retryDelay(failures++);
        return;
    }
    MqttClient* c = client.get();
    lock.unlock();
    const int rc = c->start(); // the name lookup and the handshakes, here on the worker
    const std::string why = rc ? c->failureText(rc) : std::string();
    lock.lock();
    if (rc) {
        setState(LinkState::Retrying, why);
        loopEnded = true; // no network thread: a new client after the backoff
    }
}

void FleetSubscriber::Core::dropClient(std::unique_lock<std::mutex>& lock)
{
    std::unique_ptr<MqttClient> old = std::move(client);
    loopEnded = false;
    lock.unlock();
    old.reset(); // disconnects and joins libmosquitto's thread, whose handlers take the lock
    lock.lock();
}

void FleetSubscriber::Core::run()
{
    std::unique_lock lock(mutex);
    while (!stopRequested) {
        if (client && loopEnded) {
            dropClient(lock);
            restartAt = Clock::now() + MqttClient::retryDelay(failures++);
            continue;
        }
        if (!client && Clock::now() >= restartAt) {
            makeClient(lock);
            continue;
        }
        const auto changed = [&] { return stopRequested || (client && loopEnded); };
        if (!client)
            wake.wait_until(lock, restartAt, changed);
        else
            wake.wait(lock, changed);
    }
    if (client)
        dropClient(lock);
    finished = true;
    finishedChanged.notify_all();
}

void FleetSubscriber::Core::receive(std::string_view topicText, std::string_view payload)
{
    const std::optional<ParsedTopic> topic = parseTopic(prefix, topicText);
    if (!topic || topic->serial.size() > kMaxSerialLength || topic->kind == TopicKind::Info)
        return; // not a laser's news for the table: not ours to count
    FleetUpdate update;
    update.serial = topic->serial;
    bool readable = false;
    switch (topic->kind) {
    case TopicKind::Status:
        if (std::optional<protocol::StatusSample> sample = parseStatusMessage(payload)) {
            update.kind = FleetUpdate::Kind::Status;
            update.sample = *sample;
            readable = true;
        }
        break;
    case TopicKind::State:
        if (std::optional<bool> online = parseStateMessage(payload)) {
            update.kind = *online ? FleetUpdate::Kind::Online : FleetUpdate::Kind::Offline;
            readable = true;
        }
        break;
    case TopicKind::Alarm:
        if (std::optional<AlarmEvent> alarm = parseAlarmMessage(payload)) {
            update.kind = FleetUpdate::Kind::Alarm;
            update.alarm = *alarm;
            readable = true;
        }
        break;
    case TopicKind::Info:
        break;
    }
    if (!readable) {
        ++malformed;
        return;
    }
    const std::lock_guard guard(mutex);
    if (inbox.size() >= kInboxLimit) {
        ++dropped;
        ++received;
        return;
    }
    inbox.push_back(std::move(update));
    // One wake-up per batch: the window thread takes everything that came meanwhile.
    if (!wakePosted && postInbox) {
        wakePosted = true;
        postInbox();
    }
    // Counted once the window thread has been told: whoever sees the count can find the message
    // on its way to the window.
    ++received;
}

FleetSubscriber::FleetSubscriber(BrokerSettings broker, std::string topicPrefix, QObject* parent)
    : QObject(parent), m_core(std::make_shared<Core>(std::move(broker), std::move(topicPrefix)))
{
    // Posted, never called: these run on the worker and the network thread. Events posted to this
    // object and not yet delivered go with it.
    m_core->postState = [this](LinkState state, std::string reason) {
        QMetaObject::invokeMethod(
            this,
            [this, state, reason = std::move(reason)] {
                m_state = state;
                m_reason = reason;
                emit stateChanged();
            },
            Qt::QueuedConnection);
    };
    m_core->postInbox = [this] {
        QMetaObject::invokeMethod(
            this, [this] { takeInbox(); }, Qt::QueuedConnection);
    };
}

FleetSubscriber::~FleetSubscriber()
{
    std::unique_lock lock(m_core->mutex);
    m_core->postState = nullptr;
    m_core->postInbox = nullptr;
    m_core->stopRequested = true;
    m_core->wake.notify_all();
    if (!m_worker.joinable())
        return;
    const bool finished =
        m_core->finishedChanged.wait_for(lock, kStopWait, [this] { return m_core->finished; });
    lock.unlock();
    if (finished)
        m_worker.join();
    else
        m_worker.detach(); // it holds the core, and ends once its lookup or handshake does
}

void FleetSubscriber::start()
{
    if (m_worker.joinable())
        return;
    m_worker = std::thread([core = m_core] { core->run(); });
}

const BrokerUrl& FleetSubscriber::url() const
{
    return m_core->broker.url;
}

std::uint64_t FleetSubscriber::received() const
{
    return m_core->received.load();
}

std::uint64_t FleetSubscriber::malformed() const
{
    return m_core->malformed.load();
}

std::uint64_t FleetSubscriber::dropped() const
{
    return m_core->dropped.load();
}

void FleetSubscriber::takeInbox()
{
    std::vector<FleetUpdate> batch;
    {
        const std::lock_guard guard(m_core->mutex);
        batch.swap(m_core->inbox);
        m_core->wakePosted = false;
    }
    if (m_sink && !batch.empty())
        m_sink(batch);
}

} // namespace fleet
