#include "fleet/publish/Publisher.h"

#include "fleet/mqtt/HaDiscovery.h"
#include "fleet/mqtt/MqttClient.h"
#include "fleet/mqtt/Topics.h"
#include "fleet/publish/PublishQueue.h"
#include "protocol/StatusJson.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace fleet {
namespace {

using Clock = std::chrono::steady_clock;

// Messages handed to libmosquitto and not yet sent (QoS 0) or acknowledged (QoS 1). Keeping this
// small keeps libmosquitto's own, unbounded queue short, so that our bounded one does the dropping.
constexpr int kMaxInFlight = 32;
// How long closing waits for the broker to take the last "offline", and, in all, for the
// publisher's thread (a broker that does not answer, a name still being looked up) before it
// leaves the thread to end on its own: a service is stopped within half a second whatever the
// broker does. A broker that did not take the "offline" in time sends the will instead.
constexpr auto kGoodbyeWait = std::chrono::milliseconds(200);
constexpr auto kStopWait = std::chrono::milliseconds(250);

} // namespace

struct Publisher::Core
{
    explicit Core(Options o) : options(std::move(o)), queue(options.queueLimit) {}

    Options options;
    mutable std::mutex mutex;
    // Held from taking messages (with `mutex` held) until libmosquitto has them, so that they
    // leave in the order they were taken, whichever thread sends them. Never held while waiting
    // for `mutex`. Waiting for it with `mutex` held cannot deadlock: mosquitto_publish takes only
    // the library's queue locks, which its network thread never holds while it runs our
    // handlers (they take `mutex`).
    std::mutex sendOrder;
    std::condition_variable wake;
    std::condition_variable finishedChanged;

    // What the laser's side has told, guarded by `mutex`.
    PublishQueue queue;
    std::string serial; // as it stands in the topics; empty before the first read-out
    std::string infoPayload;
    std::vector<OutgoingMessage> discovery; // Home Assistant's configs, sent before the read-out
    bool lineHeld = false;
    std::optional<std::array<bool, protocol::kAlarmCount>> lastAlarms;

    // The connection, guarded by `mutex`; `client` is made and dropped by the worker only.
    std::unique_ptr<MqttClient> client;
    std::string clientSerial;
    bool connected = false;
    bool loopEnded = false;
    // The connection or the line changed: publish the state (and the read-out) afresh.
    bool announceState = false;
    bool announceInfo = false;
    int inFlight = 0;
    int failures = 0;
    Clock::time_point restartAt{};
    bool stopRequested = false;
    bool finished = false;
    std::uint64_t changes = 0; // counts the wake-ups, so that none is missed while the lock is dropped

    PublishState state;
    PublishState notified;
    std::function<void()> listener;

    // Tells the listener when the state differs from what it was last told; drops the lock for it.
    void notify(std::unique_lock<std::mutex>& lock)
    {
        state.dropped = queue.dropped();
        if (state == notified || !listener)
            return;
        notified = state;
        const std::function<void()> call = listener;
        lock.unlock();
        call();
        lock.lock();
    }

    void setPhase(PublishState::Phase phase, std::string reason = {})
    {
        state.phase = phase;
        state.reason = std::move(reason);
    }

    void poke()
    {
        ++changes;
        wake.notify_all();
    }

    std::string topic(TopicKind kind) const { return topicOf(options.topicPrefix, serial, kind); }

    // Nothing waits to go before `count` new messages, and libmosquitto may take them now.
    bool canHandOver(std::size_t count) const
    {
        return client && connected && clientSerial == serial && !announceInfo && !announceState &&
               !stopRequested && queue.size() == 0 &&
               static_cast<std::size_t>(inFlight) + count <= static_cast<std::size_t>(kMaxInFlight);
    }

    void run();
    void makeClient(std::unique_lock<std::mutex>& lock);
    void dropClient(std::unique_lock<std::mutex>& lock);
    void publishNow(std::unique_lock<std::mutex>& lock, std::span<const OutgoingMessage> messages);
    void sayGoodbye(std::unique_lock<std::mutex>& lock);
    MqttClient::Handlers handlers();
};

MqttClient::Handlers Publisher::Core::handlers()
{
    MqttClient::Handlers h;
    h.connected = [this](int rc) {
        std::unique_lock lock(mutex);
        if (rc == 0) {
            connected = true;
            inFlight = 0;
            failures = 0;
            announceState = announceInfo = true;
            setPhase(PublishState::Phase::Connected);
        } else {
            setPhase(PublishState::Phase::Retrying,
                     "the broker refused the connection: " + MqttClient::connackText(rc));
        }
        poke();
        notify(lock);
    };
    h.disconnected = [this](int rc, bool ended, const std::string& why) {
        std::unique_lock lock(mutex);
        connected = false;
        loopEnded = loopEnded || ended;
        // A refused CONNACK has already said why; the disconnect that follows it says less.
        const bool alreadyExplained = state.phase == PublishState::Phase::Retrying && !state.reason.empty() &&
                                      rc == 5 /* MOSQ_ERR_CONN_REFUSED */;
        if (rc != 0 && !stopRequested && !alreadyExplained)
            setPhase(PublishState::Phase::Retrying, why);
        poke();
        notify(lock);
    };
    h.published = [this](int) {
        std::lock_guard lock(mutex);
        inFlight = std::max(0, inFlight - 1);
        // The worker waits for this only with a full window or for the goodbye; waking it for
        // every message sent would cost a thread switch each, for nothing.
        if (inFlight == kMaxInFlight - 1 || stopRequested)
            poke();
    };
    return h;
}

void Publisher::Core::makeClient(std::unique_lock<std::mutex>& lock)
{
    clientSerial = serial;
    // Two publishers of one serial number (a panel and a forgotten cli) must not keep throwing
    // each other off the broker: the id is the process's own.
    client = std::make_unique<MqttClient>(MqttClient::uniqueClientId('P'), options.broker, handlers());
    if (!client->setupError().empty() ||
        !client->setWill(topic(TopicKind::State), kStateOffline, kQosState, true)) {
        setPhase(PublishState::Phase::Retrying,
                 client->setupError().empty() ? "cannot set the broker's will" : client->setupError());
        client.reset();
        restartAt = Clock::now() + MqttClient::retryDelay(failures++);
        return;
    }
    // A retry keeps telling why the last attempt failed until this one has an outcome.
    if (state.phase != PublishState::Phase::Retrying) {
        setPhase(PublishState::Phase::Connecting);
        notify(lock);
    }
    MqttClient* c = client.get();
    lock.unlock();
    const int rc = c->start(); // the broker's name is looked up here, off the laser's thread
    lock.lock();
    if (rc) {
        // No connection and no network thread: this client is given up, and a new one tried
        // after the backoff.
        setPhase(PublishState::Phase::Retrying, c->failureText(rc));
        loopEnded = true;
    }
}

void Publisher::Core::dropClient(std::unique_lock<std::mutex>& lock)
{
    std::unique_ptr<MqttClient> old = std::move(client);
    connected = false;
    loopEnded = false;
    // A sample handed over on another thread may still be on its way into the old client.
    sendOrder.lock();
    sendOrder.unlock();
    lock.unlock();
    old.reset(); // disconnects and joins libmosquitto's thread, whose handlers take the lock
    lock.lock();
}

void Publisher::Core::publishNow(std::unique_lock<std::mutex>& lock,
                                 std::span<const OutgoingMessage> messages)
{
    MqttClient* c = client.get();
    inFlight += static_cast<int>(messages.size());
    std::unique_lock order(sendOrder);
    lock.unlock();
    int failed = 0;
    for (const OutgoingMessage& message : messages)
        failed += c->publish(message.topic, message.payload, message.qos, message.retain) != 0;
    order.unlock();
    lock.lock();
    inFlight = std::max(0, inFlight - failed);
}

void Publisher::Core::sayGoodbye(std::unique_lock<std::mutex>& lock)
{
    if (!client || !connected || serial.empty() || !(lineHeld || announceState))
        return;
    const OutgoingMessage offline{topic(TopicKind::State), std::string(kStateOffline), kQosState, true};
    publishNow(lock, {&offline, 1});
    wake.wait_for(lock, kGoodbyeWait, [this] { return inFlight == 0 || !connected; });
}

void Publisher::Core::run()
{
    std::unique_lock lock(mutex);
    while (!stopRequested) {
        if (!serial.empty() && client && clientSerial != serial) {
            // Another laser on this line: its own will, so a new client.
            dropClient(lock);
            continue;
        }
        if (loopEnded && client) {
            dropClient(lock);
            restartAt = Clock::now() + MqttClient::retryDelay(failures++);
            continue;
        }
        if (!serial.empty() && !client && Clock::now() >= restartAt) {
            makeClient(lock);
            notify(lock);
            continue;
        }
        if (client && connected) {
            if (announceInfo && lineHeld && !infoPayload.empty()) {
                announceInfo = false;
                std::vector<OutgoingMessage> messages = discovery;
                messages.push_back({topic(TopicKind::Info), infoPayload, kQosInfo, true});
                publishNow(lock, messages);
                continue;
            }
            if (announceState) {
                announceState = false;
                const OutgoingMessage state{topic(TopicKind::State),
                                            std::string(lineHeld ? kStateOnline : kStateOffline), kQosState,
                                            true};
                publishNow(lock, {&state, 1});
                continue;
            }
            if (inFlight < kMaxInFlight && connected) {
                if (std::optional<OutgoingMessage> message = queue.pop()) {
                    publishNow(lock, {&*message, 1});
                    continue;
                }
            }
        }
        const std::uint64_t seen = changes;
        notify(lock);
        const auto changed = [&] { return changes != seen || stopRequested; };
        if (!client && !serial.empty())
            wake.wait_until(lock, restartAt, changed);
        else
            wake.wait(lock, changed);
    }
    sayGoodbye(lock);
    setPhase(PublishState::Phase::Stopped);
    if (client)
        dropClient(lock);
    finished = true;
    finishedChanged.notify_all();
}

Publisher::Publisher(Options options)
    : m_core(std::make_shared<Core>(std::move(options))), m_url(displayUrl(m_core->options.broker.url))
{
    // The thread holds the core too: should it be stuck in a name lookup at exit, it is left to
    // finish on its own instead of holding up the program.
    m_thread = std::thread([core = m_core] { core->run(); });
}

Publisher::~Publisher()
{
    std::unique_lock lock(m_core->mutex);
    m_core->listener = nullptr;
    m_core->stopRequested = true;
    m_core->poke();
    const bool finished =
        m_core->finishedChanged.wait_for(lock, kStopWait, [this] { return m_core->finished; });
    lock.unlock();
    if (finished)
        m_thread.join();
    else
        m_thread.detach();
}

void Publisher::laserInfoRead(const protocol::LaserInfo& info)
{
    std::unique_lock lock(m_core->mutex);
    m_core->serial = topicSerial(info.serialNumber);
    m_core->infoPayload = protocol::infoJson(info);
    m_core->discovery.clear();
    if (const Options& o = m_core->options; !o.haDiscoveryPrefix.empty())
        for (HaConfig& config : haDiscoveryConfigs(o.haDiscoveryPrefix, o.topicPrefix, info))
            m_core->discovery.push_back({std::move(config.topic),
                                         o.haDiscoveryRemove ? std::string() : std::move(config.payload),
                                         kQosInfo, true});
    m_core->lineHeld = true;
    m_core->lastAlarms.reset();
    m_core->announceState = m_core->announceInfo = true;
    if (m_core->state.phase == PublishState::Phase::WaitingForLaser)
        m_core->setPhase(PublishState::Phase::Connecting);
    m_core->poke();
    m_core->notify(lock);
}

void Publisher::statusSampled(const protocol::StatusSample& sample)
{
    std::unique_lock lock(m_core->mutex);
    if (m_core->serial.empty())
        return; // no read-out yet: nothing to publish under
    Core& core = *m_core;
    std::vector<OutgoingMessage> messages;
    messages.push_back(
        {core.topic(TopicKind::Status), protocol::statusJson(sample, true), kQosStatus, false});
    for (int i = 0; i < protocol::kAlarmCount; ++i) {
        const bool raised = sample.alarms[static_cast<std::size_t>(i)];
        const bool was = core.lastAlarms ? (*core.lastAlarms)[static_cast<std::size_t>(i)] : false;
        if (raised != was)
            messages.push_back(
                {core.topic(TopicKind::Alarm), alarmJson(sample.time, i, raised), kQosAlarm, false});
    }
    core.lastAlarms = sample.alarms;
    if (core.canHandOver(messages.size())) {
        // Nothing waits before this sample: it goes straight to libmosquitto, which saves waking
        // the publisher's thread for it. The network stays off this thread all the same: with the
        // library's threaded loop, mosquitto_publish only appends the packet to the library's
        // queue and wakes its network thread, which does the sending; it never waits for the
        // broker. A broker that is away, slow or behind (a full window) turns the next samples to
        // the bounded queue, which drops the oldest.
        core.publishNow(lock, messages);
    } else {
        for (OutgoingMessage& message : messages)
            core.queue.push(std::move(message));
        core.poke();
    }
    core.notify(lock);
}

void Publisher::lineClosed()
{
    std::unique_lock lock(m_core->mutex);
    if (!m_core->lineHeld)
        return;
    m_core->lineHeld = false;
    m_core->announceState = true;
    m_core->poke();
}

PublishState Publisher::state() const
{
    std::lock_guard lock(m_core->mutex);
    PublishState state = m_core->state;
    state.dropped = m_core->queue.dropped();
    return state;
}

void Publisher::setStateListener(std::function<void()> listener)
{
    std::lock_guard lock(m_core->mutex);
    m_core->listener = std::move(listener);
}

std::string describe(const PublishState& state, const std::string& url)
{
    std::string text;
    switch (state.phase) {
    case PublishState::Phase::WaitingForLaser:
        text = "waiting for the laser's read-out to publish to " + url;
        break;
    case PublishState::Phase::Connecting:
        text = "connecting to " + url;
        break;
    case PublishState::Phase::Connected:
        text = "connected to " + url;
        break;
    case PublishState::Phase::Retrying:
        text = "retrying " + url + (state.reason.empty() ? "" : ": " + state.reason);
        break;
    case PublishState::Phase::Stopped:
        text = "stopped publishing to " + url;
        break;
    }
    if (state.dropped)
        text += ", " + std::to_string(state.dropped) + " dropped";
    return text;
}

} // namespace fleet
