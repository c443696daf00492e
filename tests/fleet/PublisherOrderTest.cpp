// The publisher on its own against a real mosquitto broker: samples reach the broker in the order
// they were told, both when they go straight to libmosquitto and when they wait in the bounded
// queue behind a broker that stopped answering, and what that queue dropped is counted: every
// message sent is either received or counted as dropped.
#include "fleet/mqtt/BrokerSettings.h"
#include "fleet/mqtt/Topics.h"
#include "fleet/publish/Publisher.h"
#include "protocol/StatusJson.h"
#include "sim/SimProcess.h"
#include "support/MqttParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace std::chrono_literals;
using fleettest::Message;

constexpr std::size_t kQueueLimit = 8;
constexpr const char* kSerial = "TL-ORDER-7";
// The broker stops answering this often; each time the queue fills, drops and empties again.
constexpr int kStalls = 3;
// Samples told at once as the broker goes on, while its acknowledgements free the window.
constexpr int kSamplesAsTheBrokerWakes = 50;
// A bound on the samples, far more than the test takes.
constexpr int kMostSamples = 5000;

bool isSample(const Message& message)
{
    return message.topic.ends_with("/status") || message.topic.ends_with("/alarm");
}

// The messages of one topic kind, in the order they came.
std::vector<Message> ofKind(const std::vector<Message>& messages, const std::string& suffix)
{
    std::vector<Message> kind;
    std::copy_if(messages.begin(), messages.end(), std::back_inserter(kind),
                 [&](const Message& m) { return m.topic.ends_with(suffix); });
    return kind;
}

// True when `part` is `whole` with some messages left out, the rest in their order.
bool isInOrderWithin(const std::vector<Message>& part, const std::vector<Message>& whole)
{
    auto at = whole.begin();
    for (const Message& m : part) {
        at = std::find_if(at, whole.end(),
                          [&](const Message& w) { return w.topic == m.topic && w.payload == m.payload; });
        if (at == whole.end())
            return false;
        ++at;
    }
    return true;
}

TEST(PublisherOrder, SamplesKeepTheirOrderThroughAStalledBrokerAndWhatWasDroppedIsCounted)
{
    simtest::TempDir dir;
    fleettest::MqttBroker broker(dir.path(""));
    fleettest::MqttSubscriber sub(broker, "trelmo/#");
    std::string error;
    const std::optional<fleet::BrokerSettings> settings = fleet::brokerSettings(broker.url(), error);
    ASSERT_TRUE(settings) << error;
    fleet::Publisher publisher({*settings, "trelmo/", kQueueLimit});
    protocol::LaserInfo info;
    info.serialNumber = kSerial;
    publisher.laserInfoRead(info);
    const auto online = sub.next("/state");
    ASSERT_TRUE(online);
    ASSERT_EQ(online->payload, "online");

    // Each sample raises or clears the first alarm, so it makes a status and an alarm message.
    const std::string topics = std::string("trelmo/") + kSerial + "/";
    const auto start = protocol::SampleClock::now();
    std::vector<Message> sent;
    int count = 0;
    const auto sample = [&] {
        protocol::StatusSample s;
        s.time = start + std::chrono::milliseconds(count);
        s.power = count;
        s.alarms[0] = count % 2 == 0;
        ++count;
        publisher.statusSampled(s);
        sent.push_back({topics + "status", protocol::statusJson(s, true)});
        sent.push_back({topics + "alarm", fleet::alarmJson(s.time, 0, s.alarms[0])});
    };

    std::vector<Message> received;
    const auto receive = [&](std::chrono::milliseconds timeout) {
        std::optional<Message> next = sub.next("", timeout);
        if (next && isSample(*next))
            received.push_back(*next);
        return next;
    };
    const auto came = [&](const Message& m) {
        return std::any_of(received.begin(), received.end(),
                           [&](const Message& r) { return r.payload == m.payload; });
    };

    for (int i = 0; i < 10; ++i)
        sample();
    for (int stall = 0; stall < kStalls; ++stall) {
        broker.pause();
        const std::uint64_t droppedBefore = publisher.state().dropped;
        while (publisher.state().dropped == droppedBefore && count < kMostSamples)
            sample();
        ASSERT_GT(publisher.state().dropped, droppedBefore) << "the stalled broker never filled the queue";
        for (int i = 0; i < 5; ++i)
            sample();
        // Samples keep coming while the broker works off what waited, until one told after the
        // stall has come through: the queue emptied on the way, and samples went straight to
        // libmosquitto again. Neither may overtake the other.
        broker.resume();
        const std::size_t resumedAt = sent.size();
        for (int i = 0; i < kSamplesAsTheBrokerWakes; ++i)
            sample();
        for (bool caughtUp = false; !caughtUp && count < kMostSamples;) {
            sample();
            // All that came, so that the subscriber keeps up with the samples.
            while (const std::optional<Message> next = receive(1ms))
                caughtUp =
                    caughtUp || std::any_of(sent.begin() + static_cast<std::ptrdiff_t>(resumedAt), sent.end(),
                                            [&](const Message& m) { return m.payload == next->payload; });
        }
    }
    for (int i = 0; i < 10; ++i)
        sample();
    // The newest messages are never the ones dropped: everything is in once the last two are.
    while (!came(sent[sent.size() - 2]) || !came(sent.back()))
        ASSERT_TRUE(receive(5s).has_value()) << received.size() << " of " << sent.size() << " came, "
                                             << publisher.state().dropped << " dropped";

    // Before the stall, nothing waited: each status with its alarm, exactly as told.
    ASSERT_GE(received.size(), 20U);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(received[i].topic, sent[i].topic) << i;
        EXPECT_EQ(received[i].payload, sent[i].payload) << i;
    }
    // libmosquitto may let a status pass an alarm still waiting for its turn, but each kind keeps
    // its order, and nothing is lost that was not counted.
    for (const char* kind : {"/status", "/alarm"})
        EXPECT_TRUE(isInOrderWithin(ofKind(received, kind), ofKind(sent, kind))) << kind;
    EXPECT_EQ(received.size() + publisher.state().dropped, sent.size());
    EXPECT_EQ(publisher.state().phase, fleet::PublishState::Phase::Connected);
}

} // namespace
