#include "fleet/mqtt/MqttClient.h"

#include "fleet/mqtt/Topics.h"

#include <mosquitto.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace fleet {
namespace {

void initLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// The errors after which mosquitto_loop_forever returns instead of reconnecting.
bool endsLoop(int rc)
{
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

MqttClient::Handlers& handlersOf(void* userdata)
{
    return *static_cast<MqttClient::Handlers*>(userdata);
}

} // namespace

MqttClient::MqttClient(std::string clientId, BrokerSettings settings, Handlers handlers)
    : m_settings(std::move(settings)), m_handlers(std::move(handlers))
{
    initLibraryOnce();
    m_mosq = mosquitto_new(clientId.c_str(), true, &m_handlers);
    if (!m_mosq) {
        m_setupError = "cannot create an MQTT client: " + std::string(std::strerror(errno));
        return;
    }
    mosquitto_connect_callback_set(m_mosq, [](mosquitto*, void* user, int rc) {
        if (auto& h = handlersOf(user); h.connected)
            h.connected(rc);
    });
    mosquitto_disconnect_callback_set(m_mosq, [](mosquitto*, void* user, int rc) {
        if (auto& h = handlersOf(user); h.disconnected)
            h.disconnected(rc, endsLoop(rc));
    });
    mosquitto_publish_callback_set(m_mosq, [](mosquitto*, void* user, int mid) {
        if (auto& h = handlersOf(user); h.published)
            h.published(mid);
    });
    mosquitto_message_callback_set(m_mosq, [](mosquitto*, void* user, const mosquitto_message* message) {
        if (auto& h = handlersOf(user); h.message)
            h.message(message->topic,
                      std::string_view(static_cast<const char*>(message->payload),
                                       static_cast<std::size_t>(message->payloadlen)),
                      message->retain);
    });
    mosquitto_log_callback_set(m_mosq, [](mosquitto*, void* user, int level, const char* text) {
        if (auto& h = handlersOf(user); h.error && level == MOSQ_LOG_ERR)
            h.error(text);
    });
    mosquitto_reconnect_delay_set(m_mosq, 1, kMaxReconnectDelayS, true);
    if (m_settings.user)
        mosquitto_username_pw_set(m_mosq, m_settings.user->c_str(),
                                  m_settings.password ? m_settings.password->c_str() : nullptr);
    if (m_settings.url.tls) {
        int rc = MOSQ_ERR_SUCCESS;
        if (m_settings.caFile)
            rc = mosquitto_tls_set(m_mosq, m_settings.caFile->c_str(), nullptr, nullptr, nullptr, nullptr);
        else
            rc = mosquitto_int_option(m_mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        if (rc != MOSQ_ERR_SUCCESS)
            m_setupError = m_settings.caFile
                               ? "cannot use the CA file " + *m_settings.caFile + ": " + reasonText(rc)
                               : "cannot use the system's CA store: " + reasonText(rc);
    }
}

MqttClient::~MqttClient()
{
    stop();
    if (m_mosq)
        mosquitto_destroy(m_mosq);
}

bool MqttClient::setWill(const std::string& topic, std::string_view payload, int qos, bool retain)
{
    return m_mosq && mosquitto_will_set(m_mosq, topic.c_str(), static_cast<int>(payload.size()),
                                        payload.data(), qos, retain) == MOSQ_ERR_SUCCESS;
}

int MqttClient::start()
{
    if (!m_mosq || !m_setupError.empty())
        return MOSQ_ERR_INVAL;
    if (m_started)
        return MOSQ_ERR_SUCCESS;
    const int rc =
        mosquitto_connect_async(m_mosq, m_settings.url.host.c_str(), m_settings.url.port, kKeepAliveS);
    const int savedErrno = errno;
    // The thread is started whatever the first attempt gave: it reconnects with backoff.
    if (mosquitto_loop_start(m_mosq) == MOSQ_ERR_SUCCESS)
        m_started = true;
    errno = savedErrno;
    return rc;
}

void MqttClient::stop()
{
    if (!m_started)
        return;
    mosquitto_disconnect(m_mosq);
    mosquitto_loop_stop(m_mosq, false);
    m_started = false;
}

int MqttClient::publish(const std::string& topic, std::string_view payload, int qos, bool retain, int* mid)
{
    if (!m_mosq)
        return MOSQ_ERR_INVAL;
    return mosquitto_publish(m_mosq, mid, topic.c_str(), static_cast<int>(payload.size()), payload.data(),
                             qos, retain);
}

int MqttClient::subscribe(const std::string& filter, int qos)
{
    return m_mosq ? mosquitto_subscribe(m_mosq, nullptr, filter.c_str(), qos) : MOSQ_ERR_INVAL;
}

std::string MqttClient::reasonText(int rc)
{
    if (rc == MOSQ_ERR_ERRNO)
        return std::strerror(errno);
    if (rc == MOSQ_ERR_CONN_LOST)
        return "the connection was lost";
    return mosquitto_strerror(rc);
}

std::string MqttClient::connackText(int rc)
{
    return mosquitto_connack_string(rc);
}

} // namespace fleet
