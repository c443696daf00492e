// Publishing end to end: trelmo-cli watch --publish against the simulator on a pseudo-terminal,
// a real mosquitto broker, and mosquitto_sub as the independent subscriber. The faults (broker
// down at start, killed and restarted, refusing the login, TLS) each show that polling goes on
// (rows counted while the broker is away) and that the state is told on standard error.
#include "sim/SimProcess.h"
#include "support/ChildProcess.h"
#include "support/MqttParts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>

namespace {

using namespace std::chrono_literals;

using fleettest::BrokerOptions;
using fleettest::ChildProcess;
using fleettest::MqttBroker;
using fleettest::MqttSubscriber;

constexpr const char* kSerial = "TL2026A00417"; // the simulator's serial number
const std::string kTopics = std::string("trelmo/") + kSerial + "/";

QJsonObject parsed(const std::string& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

class PublishTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sim = std::make_unique<simtest::SimProcess>(
            std::vector<std::string>{"--control", m_dir.path("control"), "--trace"});
        m_line = m_sim->readLine();
        ASSERT_FALSE(m_line.empty());
    }

    void control(const std::string& line) { simtest::writeControl(m_dir.path("control"), line); }

    // trelmo-cli watch --json --publish URL, polling every 0.1 s.
    std::unique_ptr<ChildProcess> startWatch(const std::string& url, const std::vector<std::string>& env = {})
    {
        return std::make_unique<ChildProcess>(
            TRELMO_CLI_PROGRAM,
            std::vector<std::string>{"--port", m_line, "--json", "watch", "--interval", "0.1", "--publish",
                                     url},
            env,
            std::vector<std::string>{"TRELMO_MQTT_USER", "TRELMO_MQTT_PASSWORD", "TRELMO_MQTT_PASSWORD_FILE",
                                     "TRELMO_MQTT_CA"});
    }

    // Polling goes on: `rows` more status rows arrive, whatever the broker does meanwhile.
    static void expectRows(ChildProcess& watch, int rows)
    {
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(watch.readLine().starts_with("{\"time\":"))
                << "row " << i << ": " << watch.errorOutput();
    }

    simtest::TempDir m_dir;
    std::unique_ptr<simtest::SimProcess> m_sim;
    std::string m_line;
};

TEST_F(PublishTest, SubscriberSeesTheLasersValuesAlarmsAndTheWill)
{
    MqttBroker broker(m_dir.path(""));
    MqttSubscriber sub(broker, "trelmo/#");
    control("set power 37");
    auto watch = startWatch(broker.url());

    const auto info = sub.next("/info");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->topic, kTopics + "info");
    const QJsonObject infoJson = parsed(info->payload);
    EXPECT_EQ(infoJson["serial_number"].toString().toStdString(), kSerial);
    EXPECT_EQ(infoJson["system_parameters"].toArray().size(), 27);
    const auto online = sub.next("/state");
    ASSERT_TRUE(online);
    EXPECT_EQ(online->payload, "online");

    // Each published chain is the row trelmo-cli printed for it, key for key.
    const std::string row = watch->readLine();
    std::optional<fleettest::Message> status;
    for (int i = 0; i < 10 && (!status || status->payload != row); ++i)
        status = sub.next("/status");
    ASSERT_TRUE(status) << row;
    EXPECT_EQ(status->topic, kTopics + "status");
    EXPECT_EQ(status->payload, row);
    const QJsonObject sample = parsed(status->payload);
    EXPECT_EQ(sample["power"].toDouble(), 37);
    EXPECT_EQ(sample["alarms"].toArray().size(), 6);
    EXPECT_TRUE(QString(sample["time"].toString())
                    .contains(QRegularExpression(R"(T\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$)")));

    control("set alarm 4 1");
    auto raised = sub.next("/alarm");
    ASSERT_TRUE(raised);
    EXPECT_EQ(parsed(raised->payload)["alarm"].toInt(), 4);
    EXPECT_EQ(parsed(raised->payload)["name"].toString(), "seed TEC");
    EXPECT_TRUE(parsed(raised->payload)["raised"].toBool());
    control("set alarm 4 0");
    auto cleared = sub.next("/alarm");
    ASSERT_TRUE(cleared);
    EXPECT_EQ(parsed(cleared->payload)["alarm"].toInt(), 4);
    EXPECT_FALSE(parsed(cleared->payload)["raised"].toBool());

    // A publisher that dies leaves its will with the broker.
    watch->stop(SIGKILL);
    const auto offline = sub.next("/state");
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->payload, "offline");
}

TEST_F(PublishTest, BrokerDownAtStartIsRetriedWhilePollingGoesOn)
{
    const int port = fleettest::freePort();
    auto watch = startWatch("mqtt://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(
        watch->waitForError("retrying mqtt://127.0.0.1:" + std::to_string(port) + ": Connection refused"))
        << watch->errorOutput();
    expectRows(*watch, 10);

    MqttBroker broker(m_dir.path(""), {}, port);
    ASSERT_TRUE(watch->waitForError("connected to", 10s)) << watch->errorOutput();
    MqttSubscriber sub(broker, kTopics + "state");
    const auto state = sub.next("/state"); // retained
    ASSERT_TRUE(state);
    EXPECT_EQ(state->payload, "online");

    // Stopped as a service is stopped: the laser's state turns offline, and the exit is clean.
    EXPECT_EQ(watch->stop(SIGTERM), 0) << watch->errorOutput();
    const auto offline = sub.next("/state");
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->payload, "offline");
}

TEST_F(PublishTest, BrokerKilledAndRestartedIsReconnected)
{
    MqttBroker broker(m_dir.path(""));
    auto watch = startWatch(broker.url());
    ASSERT_TRUE(watch->waitForError("connected to")) << watch->errorOutput();

    broker.kill();
    ASSERT_TRUE(watch->waitForError("retrying " + broker.url())) << watch->errorOutput();
    expectRows(*watch, 10);

    broker.start(); // same port; without persistence it remembers nothing
    MqttSubscriber sub(broker, "trelmo/#");
    const auto state = sub.next("/state", 10s); // published afresh on reconnect
    ASSERT_TRUE(state) << watch->errorOutput();
    EXPECT_EQ(state->payload, "online");
    ASSERT_TRUE(sub.next("/status"));
    expectRows(*watch, 3);
}

TEST_F(PublishTest, RefusedLoginIsToldAndThePasswordNeverShown)
{
    const BrokerOptions login{std::nullopt, std::pair<std::string, std::string>("laser7", "Right-Pass-1")};
    MqttBroker broker(m_dir.path(""), login);
    auto wrong = startWatch(broker.url(), {"TRELMO_MQTT_USER=laser7", "TRELMO_MQTT_PASSWORD=Wrong-Pass-2"});
    ASSERT_TRUE(wrong->waitForError("refused the connection")) << wrong->errorOutput();
    expectRows(*wrong, 10);
    EXPECT_EQ(wrong->stop(SIGTERM), 0);
    EXPECT_EQ(wrong->errorOutput().find("Wrong-Pass-2"), std::string::npos) << wrong->errorOutput();

    // The right password, from a file.
    const std::string passwordFile = m_dir.path("password");
    std::ofstream(passwordFile) << "Right-Pass-1\n";
    MqttSubscriber sub(broker, "trelmo/#", login);
    auto right =
        startWatch(broker.url(), {"TRELMO_MQTT_USER=laser7", "TRELMO_MQTT_PASSWORD_FILE=" + passwordFile});
    const auto state = sub.next("/state");
    ASSERT_TRUE(state) << right->errorOutput();
    EXPECT_EQ(state->payload, "online");
    EXPECT_EQ(right->errorOutput().find("Right-Pass-1"), std::string::npos);
}

TEST_F(PublishTest, TlsIsVerifiedAgainstTheNamedCa)
{
    const BrokerOptions tls{fleettest::makeTestCertificates(m_dir.path("")), std::nullopt};
    MqttBroker broker(m_dir.path(""), tls);

    // The system's store does not know the test's CA: refused, told, and polling goes on.
    auto untrusted = startWatch(broker.url());
    ASSERT_TRUE(untrusted->waitForError("certificate verify failed")) << untrusted->errorOutput();
    expectRows(*untrusted, 10);
    untrusted->stop(SIGTERM);

    MqttSubscriber sub(broker, "trelmo/#", tls);
    auto trusted = startWatch(broker.url(), {"TRELMO_MQTT_CA=" + tls.tls->caFile});
    const auto status = sub.next("/status");
    ASSERT_TRUE(status) << trusted->errorOutput();
    EXPECT_EQ(parsed(status->payload)["alarms"].toArray().size(), 6);
}

// Two lasers whose serial numbers differ only where the topic has to escape: each keeps its own
// topics, its own retained read-out and its own state.
TEST_F(PublishTest, SerialNumbersThatDifferOnlyInPunctuationNeverShareATopic)
{
    constexpr const char* kServiceCode = "Svc-Test-42";
    const std::vector<std::string> serviceLevel{std::string("TRELMO_SERVICE_CODE=") + kServiceCode,
                                                std::string("TRELMO_ACCESS_CODE=") + kServiceCode};
    simtest::SimProcess otherSim({});
    const std::string otherLine = otherSim.readLine();
    ASSERT_FALSE(otherLine.empty());
    const std::pair<std::string, std::string> lasers[] = {{m_line, "LSR-2026.01"},
                                                          {otherLine, "LSR-2026/01"}};
    for (const auto& [line, serial] : lasers) {
        ChildProcess set(TRELMO_CLI_PROGRAM, {"--port", line, "set", "serial-number", serial}, serviceLevel);
        ASSERT_EQ(set.stop(0), 0) << set.errorOutput();
    }

    MqttBroker broker(m_dir.path(""));
    MqttSubscriber sub(broker, "trelmo/+/info");
    auto dot = std::make_unique<ChildProcess>(
        TRELMO_CLI_PROGRAM, std::vector<std::string>{"--port", m_line, "watch", "--publish", broker.url()});
    auto slash = std::make_unique<ChildProcess>(
        TRELMO_CLI_PROGRAM,
        std::vector<std::string>{"--port", otherLine, "watch", "--publish", broker.url()});
    std::map<std::string, std::string> serialByTopic;
    for (int i = 0; i < 2; ++i) {
        const auto info = sub.next("/info");
        ASSERT_TRUE(info) << dot->errorOutput() << slash->errorOutput();
        serialByTopic[info->topic] = parsed(info->payload)["serial_number"].toString().toStdString();
    }
    EXPECT_EQ(serialByTopic,
              (std::map<std::string, std::string>{{"trelmo/LSR-2026%2E01/info", "LSR-2026.01"},
                                                  {"trelmo/LSR-2026%2F01/info", "LSR-2026/01"}}));

    // One publisher ends: only its laser turns offline.
    EXPECT_EQ(dot->stop(SIGTERM), 0) << dot->errorOutput();
    for (const auto& [topic, state] :
         {std::pair<const char*, const char*>{"trelmo/LSR-2026%2E01/state", "offline"},
          {"trelmo/LSR-2026%2F01/state", "online"}}) {
        MqttSubscriber retained(broker, topic);
        const auto message = retained.next("/state");
        ASSERT_TRUE(message) << topic;
        EXPECT_EQ(message->payload, state) << topic;
    }
}

TEST(PublishArguments, BadPublishingSettingsStopBeforeTheLineIsOpened)
{
    struct Case
    {
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* error;
    };
    const Case cases[] = {
        {{"status", "--publish", "mqtt://broker"}, {}, "belong to watch"},
        {{"watch", "--publish", "tcp://broker"}, {}, "mqtt:// or mqtts://"},
        {{"watch", "--publish", "mqtt://laser7:secret@broker"}, {}, "TRELMO_MQTT_USER"},
        {{"watch", "--topic-prefix", "plant/"}, {}, "belongs to --publish"},
        {{"watch", "--publish", "mqtt://broker", "--topic-prefix", "plant/+"}, {}, "without + or #"},
        {{"watch", "--publish", "mqtt://broker"},
         {"TRELMO_MQTT_PASSWORD_FILE=/nonexistent/pw"},
         "/nonexistent/pw"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--port", "/nonexistent/line"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildProcess cli(TRELMO_CLI_PROGRAM, args, c.env);
        EXPECT_EQ(cli.stop(0), 1) << c.error;
        EXPECT_NE(cli.errorOutput().find(c.error), std::string::npos) << cli.errorOutput();
        EXPECT_EQ(cli.errorOutput().find("secret"), std::string::npos) << cli.errorOutput();
    }
}

} // namespace
