// A small libmosquitto publisher for the tests: connects before it returns and publishes at QoS
// 1, waiting for the broker's acknowledgement, so that a test knows a message is at the broker
// before it looks at the window.
#pragma once

#include <mosquitto.h>

#include <condition_variable>
#include <mutex>
#include <string>

namespace testing_support {

class TestPublisher
{
public:
    explicit TestPublisher(int port)
    {
        mosquitto_lib_init();
        m_client = mosquitto_new(nullptr, true, this);
        mosquitto_publish_callback_set(m_client, [](mosquitto*, void* self, int) {
            auto* publisher = static_cast<TestPublisher*>(self);
            const std::lock_guard<std::mutex> guard(publisher->m_lock);
            ++publisher->m_acknowledged;
            publisher->m_acked.notify_all();
        });
        m_connected = mosquitto_connect(m_client, "127.0.0.1", port, 10) == MOSQ_ERR_SUCCESS &&
                      mosquitto_loop_start(m_client) == MOSQ_ERR_SUCCESS;
    }
    ~TestPublisher()
    {
        mosquitto_disconnect(m_client);
        mosquitto_loop_stop(m_client, false);
        mosquitto_destroy(m_client);
    }

    [[nodiscard]] bool connected() const { return m_connected; }

    // True once the broker has acknowledged the message.
    bool publish(const std::string& topic, const std::string& payload, bool retain = false)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        const int expected = m_acknowledged + 1;
        lock.unlock();
        if (mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                              payload.data(), 1, retain) != MOSQ_ERR_SUCCESS)
            return false;
        lock.lock();
        return m_acked.wait_for(lock, std::chrono::seconds(5), [&] { return m_acknowledged >= expected; });
    }

private:
    mosquitto* m_client = nullptr;
    bool m_connected = false;
    std::mutex m_lock;
    std::condition_variable m_acked;
    int m_acknowledged = 0;
};

} // namespace testing_support
