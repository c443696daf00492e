/*
 * Wraps one libmosquitto handle. The constructor loads the library, creates the handle with this
 * object as user data, and installs callbacks that cast it back and pass events to the owner's
 * Handlers; it then applies credentials, backoff and TLS. start() makes the first connection on
 * the caller's thread and only then runs mosquitto_loop_forever on m_network, while stop() sets
 * m_stopping, disconnects and joins. Error-level log lines are collected in m_firstError under
 * m_errorLock and cleared at start() and at each reported disconnect, so failureText names the
 * first message of the current failure.
 */
#include "fleet/mqtt/MqttClient.h"

#include "fleet/mqtt/MosquittoLibrary.h"
#include "fleet/mqtt/Topics.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <unistd.h>

namespace fleet {
namespace {

// The errors after which mosquitto_loop_forever returns instead of reconnecting.
bool endsLoop(int rc)
{
    // Any code not listed, MOSQ_ERR_CONN_LOST among them, returns false and counts as one the loop
    // recovers from by reconnecting.
    switch (rc) {
    case MOSQ_ERR_NOMEM:
    case MOSQ_ERR_PROTOCOL:
    case MOSQ_ERR_INVAL:
    case MOSQ_ERR_NOT_FOUND:
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_PAYLOAD_SIZE:
    case MOSQ_ERR_NOT_SUPPORTED:
    case MOSQ_ERR_AUTH:
    case MOSQ_ERR_ACL_DENIED:
    case MOSQ_ERR_UNKNOWN:
    case MOSQ_ERR_EAI:
    case MOSQ_ERR_PROXY:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string MqttClient::uniqueClientId(char role)
{
    // drawn is taken once per process, and made is atomic so that concurrent callers get distinct
    // counts. Example: role 'p', pid 0x1A2B, drawn 0x1234567 and the third call give
    // "trelmop001A2B1234567002".
    static const std::uint32_t drawn = std::random_device()();
    static std::atomic<std::uint32_t> made = 0;
    const auto pid = static_cast<std::uint32_t>(::getpid());
    // 24 bytes hold "trelmo", the role, 6+7+3 hex digits and the NUL; the masks keep each field at
    // its width, so snprintf never truncates, and the count shown wraps every 4096 ids.
    char text[24];
    std::snprintf(text, sizeof text, "trelmo%c%06X%07X%03X", role, pid & 0xFFFFFFu, drawn & 0xFFFFFFFu,
                  made++ & 0xFFFu);
    return text;
}

MqttClient::MqttClient(std::string clientId, BrokerSettings settings, Handlers handlers)
    : m_settings(std::move(settings)), m_handlers(std::move(handlers))
{
    // Without the library m_mosq stays null, so start(), publish() and subscribe() return
    // MOSQ_ERR_INVAL and setWill() returns false.
    m_library = mosquittoLibrary(&m_setupError);
    if (!m_library)
        return;
    const MosquittoLibrary& lib = *m_library;
    // Clean session on, and this as user data: each callback below casts it back, so the client
    // must stay at this address while m_mosq exists.
    m_mosq = lib.mosquitto_new(clientId.c_str(), true, this);
    if (!m_mosq) {
        m_setupError = "cannot create an MQTT client: " + std::string(std::strerror(errno));
        return;
    }
    lib.mosquitto_connect_callback_set(m_mosq, [](mosquitto*, void* user, int rc) {
        auto* client = static_cast<MqttClient*>(user);
        // Only an accepted CONNACK sets the flag that decides below whether a later failed
        // disconnect ends the loop.
        if (rc == 0)
            client->m_everConnected = true;
        if (client->m_handlers.connected)
            client->m_handlers.connected(rc);
    });
    // libmosquitto's thread gives up, without a word, on a first connection that never came
    // about (a broker down at the start, a refused login): only a connection that was up once is
    // retried by the library itself.
    lib.mosquitto_disconnect_callback_set(m_mosq, [](mosquitto*, void* user, int rc) {
        auto* client = static_cast<MqttClient*>(user);
        // loopEnded is true for a code endsLoop lists, or for any nonzero code before the broker
        // ever accepted this client; rc 0 never sets it.
        client->reportDisconnect(rc, endsLoop(rc) || (rc != 0 && !client->m_everConnected));
    });
    lib.mosquitto_publish_callback_set(m_mosq, [](mosquitto*, void* user, int mid) {
        if (auto& h = static_cast<MqttClient*>(user)->m_handlers; h.published)
            h.published(mid);
    });
    lib.mosquitto_subscribe_callback_set(m_mosq, [](mosquitto*, void* user, int mid, int, const int*) {
        if (auto& h = static_cast<MqttClient*>(user)->m_handlers; h.subscribed)
            h.subscribed(mid);
    });
    lib.mosquitto_message_callback_set(m_mosq, [](mosquitto*, void* user, const mosquitto_message* message) {
        if (auto& h = static_cast<MqttClient*>(user)->m_handlers; h.message)
            h.message(message->topic,
                      std::string_view(static_cast<const char*>(message->payload),
                                       static_cast<std::size_t>(message->payloadlen)),
                      message->retain);
    });
    lib.mosquitto_log_callback_set(m_mosq, [](mosquitto*, void* user, int level, const char* text) {
        // Only the first error-level line is kept until start() or reportDisconnect() clears it;
        // the lock is needed because failureText reads it from other threads.
        if (level != MOSQ_LOG_ERR)
            return;
        auto* client = static_cast<MqttClient*>(user);
        const std::lock_guard lock(client->m_errorLock);
        if (client->m_firstError.empty())
            client->m_firstError = text;
    });
    // With exponential backoff on, delays run 1, 2, 4, 8, 16 and then 30 s.
    lib.mosquitto_reconnect_delay_set(m_mosq, 1, kMaxReconnectDelayS, true);
    if (m_settings.user)
        lib.mosquitto_username_pw_set(m_mosq, m_settings.user->c_str(),
                                      m_settings.password ? m_settings.password->c_str() : nullptr);
    if (m_settings.url.tls) {
        int rc = MOSQ_ERR_SUCCESS;
        // A named CA file replaces the system's store. A failure lands in m_setupError, and
        // start() then refuses to connect.
        if (m_settings.caFile)
            rc =
                lib.mosquitto_tls_set(m_mosq, m_settings.caFile->c_str(), nullptr, nullptr, nullptr, nullptr);
        else
            rc = lib.mosquitto_int_option(m_mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        if (rc != MOSQ_ERR_SUCCESS)
            m_setupError = m_settings.caFile
                               ? "cannot use the CA file " + *m_settings.caFile + ": " + reasonText(rc)
                               : "cannot use the system's CA store: " + reasonText(rc);
    }
}

MqttClient::~MqttClient()
{
    // stop() comes first so that the network thread is done with m_mosq before it is destroyed.
    stop();
    if (m_mosq)
        m_library->mosquitto_destroy(m_mosq);
}

bool MqttClient::setWill(const std::string& topic, std::string_view payload, int qos, bool retain)
{
    // The will travels in the CONNECT packet, so it takes effect only when set before start().
    return m_mosq && m_library->mosquitto_will_set(m_mosq, topic.c_str(), static_cast<int>(payload.size()),
                                                   payload.data(), qos, retain) == MOSQ_ERR_SUCCESS;
}

int MqttClient::start()
{
    // A setup error refuses the start. A running thread means an earlier start succeeded, so the
    // call does not connect again.
    if (!m_mosq || !m_setupError.empty())
        return MOSQ_ERR_INVAL;
    if (m_network.joinable())
        return MOSQ_ERR_SUCCESS;
    {
        const std::lock_guard lock(m_errorLock);
        // Cleared so that failureText after a failed connect below shows this attempt's first
        // error.
        m_firstError.clear();
    }
    // The first connection is made here, on the caller's thread: libmosquitto's loop retries
    // only a connection that was up once. The caller retries a failed start.
    const int rc =
        m_library->mosquitto_connect(m_mosq, m_settings.url.host.c_str(), m_settings.url.port, kKeepAliveS);
    if (rc != MOSQ_ERR_SUCCESS)
        return rc;
    // libmosquitto's loop on a thread of our own rather than mosquitto_loop_start's: the loop
    // ends without a word on some errors (a TLS handshake that fails after the connect), and
    // the owner must hear of that to start again.
    m_library->mosquitto_threaded_set(m_mosq, true);
    // Reset before the thread starts, so that a loop that ends after a later start() is reported
    // again.
    m_stopping = false;
    m_network = std::thread([this] {
        const int loopRc = m_library->mosquitto_loop_forever(m_mosq, -1, 1);
        // MOSQ_ERR_SUCCESS becomes MOSQ_ERR_UNKNOWN because rc 0 in disconnected means a
        // disconnect the owner asked for.
        if (!m_stopping)
            reportDisconnect(loopRc == MOSQ_ERR_SUCCESS ? MOSQ_ERR_UNKNOWN : loopRc, true);
    });
    return MOSQ_ERR_SUCCESS;
}

std::string MqttClient::failureText(int rc) const
{
    const std::lock_guard lock(m_errorLock);
    return m_firstError.empty() ? reasonText(rc) : m_firstError;
}

// The owner hears why, and the next failure is told by its own first message.
void MqttClient::reportDisconnect(int rc, bool loopEnded)
{
    // The text is read and then cleared, and the handler runs outside the lock, so it may call
    // failureText itself.
    const std::string why = failureText(rc);
    {
        const std::lock_guard lock(m_errorLock);
        m_firstError.clear();
    }
    if (m_handlers.disconnected)
        m_handlers.disconnected(rc, loopEnded, why);
}

void MqttClient::stop()
{
    if (!m_network.joinable())
        return;
    // Set before the disconnect so that the loop's return is not reported as a failure.
    m_stopping = true;
    m_library->mosquitto_disconnect(m_mosq); // ends the loop, after a reconnect delay under way
    m_network.join();
}

int MqttClient::publish(const std::string& topic, std::string_view payload, int qos, bool retain, int* mid)
{
    if (!m_mosq)
        return MOSQ_ERR_INVAL;
    return m_library->mosquitto_publish(m_mosq, mid, topic.c_str(), static_cast<int>(payload.size()),
                                        payload.data(), qos, retain);
}

int MqttClient::subscribe(const std::string& filter, int qos, int* mid)
{
    return m_mosq ? m_library->mosquitto_subscribe(m_mosq, mid, filter.c_str(), qos) : MOSQ_ERR_INVAL;
}

std::chrono::seconds MqttClient::retryDelay(int failures)
{
    // The shift is capped at 5 before the cap of kMaxReconnectDelayS: 0 failures give 1 s, 3 give
    // 8 s, 5 give 32 s clipped to 30 s, and any higher count stays at 30 s.
    return std::chrono::seconds(std::min(kMaxReconnectDelayS, 1 << std::min(failures, 5)));
}

MqttClient::Failure MqttClient::failureKind(int rc)
{
    switch (rc) {
    case MOSQ_ERR_CONN_LOST:
        return Failure::Lost;
    case MOSQ_ERR_EAI:
        return Failure::Lookup;
    case MOSQ_ERR_ERRNO:
        return Failure::Socket;
    case MOSQ_ERR_CONN_REFUSED:
        return Failure::Refused;
    default:
        return Failure::Other;
    }
}

std::string MqttClient::reasonText(int rc)
{
    // errno is read here, so this must run before anything else can change it; other codes use
    // libmosquitto's text or, without the library, the bare number.
    if (rc == MOSQ_ERR_ERRNO)
        return std::strerror(errno);
    if (rc == MOSQ_ERR_CONN_LOST)
        return "the connection was lost";
    const MosquittoLibrary* library = mosquittoLibrary();
    return library ? library->mosquitto_strerror(rc) : "MQTT error " + std::to_string(rc);
}

std::string MqttClient::connackText(int rc)
{
    const MosquittoLibrary* library = mosquittoLibrary();
    return library ? library->mosquitto_connack_string(rc) : "MQTT refusal " + std::to_string(rc);
}

} // namespace fleet
