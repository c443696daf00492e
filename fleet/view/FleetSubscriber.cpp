#include "fleet/view/FleetSubscriber.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace fleet {

namespace {

constexpr unsigned kFirstRetrySeconds = 1;
constexpr unsigned kLongestRetrySeconds = 10;

void initialiseLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string resultText(int result)
{
    if (result == MOSQ_ERR_ERRNO)
        return std::strerror(errno);
    return mosquitto_strerror(result);
}

} // namespace

FleetSubscriber::FleetSubscriber(FleetBroker settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings))
{
    initialiseLibraryOnce();
    // A clean session: the window wants what lasers say from now on, and retained state and
    // read-outs bring it up to date at once.
    m_client = mosquitto_new(nullptr, true, this);
    if (!m_client)
        return;
    mosquitto_connect_callback_set(m_client, &FleetSubscriber::onConnect);
    mosquitto_disconnect_callback_set(m_client, &FleetSubscriber::onDisconnect);
    mosquitto_subscribe_callback_set(m_client, &FleetSubscriber::onSubscribe);
    mosquitto_message_callback_set(m_client, &FleetSubscriber::onMessage);
    mosquitto_reconnect_delay_set(m_client, kFirstRetrySeconds, kLongestRetrySeconds, true);
}

FleetSubscriber::~FleetSubscriber()
{
    if (!m_client)
        return;
    if (m_loopStarted) {
        // Disconnecting ends the loop; stopping it wakes a loop that waits to retry.
        mosquitto_disconnect(m_client);
        mosquitto_loop_stop(m_client, false);
    }
    mosquitto_destroy(m_client);
}

void FleetSubscriber::start()
{
    if (!m_client) {
        m_state = LinkState::Retrying;
        m_reason = std::strerror(ENOMEM);
        emit stateChanged();
        return;
    }
    if (!m_settings.user.empty())
        mosquitto_username_pw_set(m_client, m_settings.user.c_str(),
                                  m_settings.password.empty() ? nullptr : m_settings.password.c_str());
    if (m_settings.tls) {
        const char* caFile = m_settings.caFile.empty() ? nullptr : m_settings.caFile.c_str();
        if (caFile)
            mosquitto_tls_set(m_client, caFile, nullptr, nullptr, nullptr, nullptr);
        else
            mosquitto_int_option(m_client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    }
    connectOrRetry();
}

void FleetSubscriber::connectOrRetry()
{
    const int result =
        mosquitto_connect_async(m_client, m_settings.host.c_str(), m_settings.port, kKeepAliveSeconds);
    if (result == MOSQ_ERR_SUCCESS) {
        // From here on the loop thread keeps the connection up, reconnecting with backoff.
        m_loopStarted = mosquitto_loop_start(m_client) == MOSQ_ERR_SUCCESS;
        emit stateChanged();
        return;
    }
    // A broker that is down at start: libmosquitto's loop retries only a connection that once
    // got under way, so until one does the next attempts are ours, later and later.
    m_state = LinkState::Retrying;
    m_reason = resultText(result);
    emit stateChanged();
    QTimer::singleShot(m_retryDelayMs, this, &FleetSubscriber::connectOrRetry);
    m_retryDelayMs = std::min(2 * m_retryDelayMs, static_cast<int>(kLongestRetrySeconds) * 1000);
}

void FleetSubscriber::onConnect(mosquitto* client, void* self, int result)
{
    auto* subscriber = static_cast<FleetSubscriber*>(self);
    if (result != 0) {
        subscriber->postState(LinkState::Retrying, mosquitto_connack_string(result));
        return;
    }
    const std::string& prefix = subscriber->m_settings.topicPrefix;
    for (const char* kind : {"status", "state", "alarm"}) {
        const std::string pattern = prefix + "+/" + kind;
        // Status at most once, as it is published; state and alarm changes at least once.
        const int qos = std::strcmp(kind, "status") == 0 ? 0 : 1;
        int mid = 0;
        if (mosquitto_subscribe(client, &mid, pattern.c_str(), qos) == MOSQ_ERR_SUCCESS)
            subscriber->m_lastSubscription = mid;
    }
}

void FleetSubscriber::onSubscribe(mosquitto* /*client*/, void* self, int mid, int /*count*/,
                                  const int* /*granted*/)
{
    // Connected once the broker has taken the last subscription: from then on nothing is missed.
    auto* subscriber = static_cast<FleetSubscriber*>(self);
    if (mid == subscriber->m_lastSubscription)
        subscriber->postState(LinkState::Connected, {});
}

void FleetSubscriber::onDisconnect(mosquitto* /*client*/, void* self, int result)
{
    // 0 is our own disconnect at the end.
    if (result != 0)
        static_cast<FleetSubscriber*>(self)->postState(LinkState::Retrying, resultText(result));
}

void FleetSubscriber::onMessage(mosquitto* /*client*/, void* self, const mosquitto_message* message)
{
    if (message && message->topic)
        static_cast<FleetSubscriber*>(self)->receive(*message);
}

void FleetSubscriber::receive(const mosquitto_message& message)
{
    const std::optional<FleetTopic> topic = parseFleetTopic(m_settings.topicPrefix, message.topic);
    if (!topic)
        return; // someone else's topic under our prefix: not ours to count
    const std::string_view payload(static_cast<const char*>(message.payload),
                                   message.payload ? static_cast<std::size_t>(message.payloadlen) : 0);
    FleetUpdate update;
    update.serial = topic->serial;
    bool readable = false;
    switch (topic->kind) {
    case FleetTopicKind::Status:
        if (std::optional<protocol::StatusSample> sample = parseStatusMessage(payload)) {
            update.kind = FleetUpdate::Kind::Status;
            update.sample = *sample;
            readable = true;
        }
        break;
    case FleetTopicKind::State:
        if (std::optional<bool> online = parseStateMessage(payload)) {
            update.kind = *online ? FleetUpdate::Kind::Online : FleetUpdate::Kind::Offline;
            readable = true;
        }
        break;
    case FleetTopicKind::Alarm:
        if (std::optional<AlarmEvent> alarm = parseAlarmMessage(payload)) {
            update.kind = FleetUpdate::Kind::Alarm;
            update.alarm = *alarm;
            readable = true;
        }
        break;
    case FleetTopicKind::Info:
        return; // not subscribed
    }
    if (!readable) {
        ++m_malformed;
        return;
    }
    ++m_received;
    deliver(std::move(update));
}

void FleetSubscriber::deliver(FleetUpdate update)
{
    bool wake = false;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_inbox.size() >= kInboxLimit) {
            ++m_dropped;
            return;
        }
        m_inbox.push_back(std::move(update));
        wake = !m_wakePosted;
        m_wakePosted = true;
    }
    // One wake-up per batch: the window thread takes everything that came meanwhile.
    if (wake)
        QMetaObject::invokeMethod(
            this, [this] { takeInbox(); }, Qt::QueuedConnection);
}

void FleetSubscriber::postState(LinkState state, std::string reason)
{
    QMetaObject::invokeMethod(
        this,
        [this, state, reason = std::move(reason)] {
            m_state = state;
            m_reason = reason;
            emit stateChanged();
        },
        Qt::QueuedConnection);
}

void FleetSubscriber::takeInbox()
{
    std::vector<FleetUpdate> batch;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        batch.swap(m_inbox);
        m_wakePosted = false;
    }
    if (m_sink && !batch.empty())
        m_sink(batch);
}

} // namespace fleet
