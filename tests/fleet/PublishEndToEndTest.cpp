// Publishing end to end: trelmo-cli watch --publish against the simulator on a pseudo-terminal,
// a real mosquitto broker, and mosquitto_sub as the independent subscriber. The faults (broker
// down at start, killed and restarted, refusing the login, TLS) each show that polling goes on
// (rows counted while the broker is away) and that the state is told on standard error.
#include "sim/SimProcess.h"
#include "support/ChildProcess.h"
#include "support/CommaLocale.h"
#include "support/MqttParts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <fstream>
#include <map>
#include <regex>
#include <set>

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

// Qt gives the C library the environment's locale at start. Under one whose decimal mark is a
// comma, what is published is still JSON with a point: a power of 7.5 reaches the subscriber as
// 7.5, and the row printed for the chain is the same text.
TEST_F(PublishTest, PayloadsKeepTheirPointUnderACommaLocale)
{
    const testing_support::CommaLocale& comma = testing_support::commaLocale();
    if (!comma.unavailable.empty())
        GTEST_SKIP() << comma.unavailable;
    MqttBroker broker(m_dir.path(""));
    MqttSubscriber sub(broker, "trelmo/#");
    control("wrong 13 always 7.5"); // the power reading
    auto watch = startWatch(broker.url(), comma.environment);

    const std::string row = watch->readLine();
    ASSERT_FALSE(row.empty()) << watch->errorOutput();
    std::optional<fleettest::Message> status;
    for (int i = 0; i < 10 && (!status || status->payload != row); ++i)
        status = sub.next("/status");
    ASSERT_TRUE(status) << row;
    EXPECT_EQ(status->payload, row);
    EXPECT_NE(status->payload.find("\"power\":7.5,"), std::string::npos) << status->payload;
    EXPECT_EQ(parsed(status->payload)["power"].toDouble(), 7.5) << status->payload;
}

// A reader that leaves (`watch --publish URL | head -n 2`) ends the watch quietly, killed by
// SIGPIPE as the pipeline's other programs are, and the broker is told the laser is offline.
TEST_F(PublishTest, AReaderThatLeavesEndsTheWatchQuietlyAndOffline)
{
    MqttBroker broker(m_dir.path(""));
    MqttSubscriber sub(broker, kTopics + "state");
    const std::string errors = m_dir.path("errors.txt");
    ChildProcess shell("bash", {"-c",
                                R"("$0" --port "$1" --json watch --interval 0.1 --publish "$2" 2>"$3" )"
                                R"(| head -n 2; echo "status ${PIPESTATUS[0]}")",
                                TRELMO_CLI_PROGRAM, m_line, broker.url(), errors});
    const auto online = sub.next("/state");
    ASSERT_TRUE(online);
    EXPECT_EQ(online->payload, "online");
    EXPECT_TRUE(shell.readLine().starts_with("{\"time\":"));
    EXPECT_TRUE(shell.readLine().starts_with("{\"time\":"));
    EXPECT_EQ(shell.readLine(), "status 141");
    const auto offline = sub.next("/state");
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->payload, "offline");
    std::ifstream said(errors);
    const std::string told((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
    EXPECT_EQ(told.find("cannot write"), std::string::npos) << told;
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

// The publisher runs unattended: a lost reply keeps the laser online; a laser lost with its
// line (hung up, unplugged) or silent past the watchdog's period is published offline once, and
// the publisher opens the line again by itself, reads the laser out and publishes it online.
// Each change is one line on standard error, and only a signal ends it.
TEST_F(PublishTest, ALostLaserIsPublishedOfflineOnceAndComesBackByItself)
{
    const std::string link = m_dir.path("laser");
    const std::string control = m_dir.path("control-linked");
    simtest::SimProcess sim({"--control", control, "--link", link});
    ASSERT_FALSE(sim.readLine().empty());
    MqttBroker broker(m_dir.path(""));
    MqttSubscriber sub(broker, kTopics + "+");
    auto watch = std::make_unique<ChildProcess>(
        TRELMO_CLI_PROGRAM, std::vector<std::string>{"--port", link, "--json", "watch", "--interval", "0.1",
                                                     "--publish", broker.url()});
    const auto expectState = [&](const char* state) {
        const auto message = sub.next("/state", 10s);
        ASSERT_TRUE(message) << "no " << state << "\n" << watch->errorOutput();
        EXPECT_EQ(message->payload, state) << watch->errorOutput();
    };
    const auto expectReadOutAndOnline = [&] {
        const auto info = sub.next("/info", 10s);
        ASSERT_TRUE(info) << watch->errorOutput();
        EXPECT_EQ(parsed(info->payload)["serial_number"].toString().toStdString(), kSerial);
        expectState("online");
    };
    expectReadOutAndOnline();

    // One reply lost: told, ridden through, and the laser stays online.
    simtest::writeControl(control, "drop 13");
    ASSERT_TRUE(watch->waitForError("no reply to $13;* from " + link)) << watch->errorOutput();
    expectRows(*watch, 5);

    for (const char* fault : {"hangup 300", "unplug 1500", "silent"}) {
        SCOPED_TRACE(fault);
        simtest::writeControl(control, fault);
        expectState("offline");
        if (std::string_view(fault) == "silent")
            simtest::writeControl(control, "talk");
        expectReadOutAndOnline();
        expectRows(*watch, 3);
    }
    // Nothing else was published on the state topic: one offline and one online per fault.
    EXPECT_FALSE(sub.next("/state", 1s));

    const std::string err = watch->errorOutput();
    const auto count = [&err](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("the laser is lost, publishing offline"), 3u) << err;
    EXPECT_EQ(count("the laser answers again on " + link), 3u) << err;
    EXPECT_EQ(count("the line went away (hung up or unplugged)"), 2u) << err;
    EXPECT_EQ(count("has not answered within the watchdog's period"), 1u) << err;
    EXPECT_EQ(watch->stop(SIGTERM), 0) << err;
}

// What the broker saw of the publisher: its client id fits MQTT 3.1.1's 23 letters and digits and
// is its own; the keepalive lets the broker declare a frozen publisher offline within the 15 s
// the documentation promises (mosquitto looks at 1.5 times the keepalive, every 5 s).
TEST_F(PublishTest, ClientIdsFitMqtt311AndAFrozenPublisherIsOfflineWithin15s)
{
    MqttBroker broker(m_dir.path(""));
    simtest::SimProcess otherSim({});
    const std::string otherLine = otherSim.readLine();
    MqttSubscriber sub(broker, kTopics + "state");
    auto watch = startWatch(broker.url());
    auto other = std::make_unique<ChildProcess>(
        TRELMO_CLI_PROGRAM, std::vector<std::string>{"--port", otherLine, "watch", "--publish", broker.url(),
                                                     "--topic-prefix", "hall2/"});
    const auto online = sub.next("/state");
    ASSERT_TRUE(online) << watch->errorOutput();
    ASSERT_EQ(online->payload, "online");
    ASSERT_TRUE(other->waitForError("connected to")) << other->errorOutput();

    std::set<std::string> ids;
    const std::string log = broker.log();
    const std::regex connected(R"(New client connected from \S+ as (\S+) \(p\d, c\d, k(\d+))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), connected); it != std::sregex_iterator();
         ++it) {
        const std::string id = (*it)[1];
        if (!id.starts_with("trelmo"))
            continue;
        ids.insert(id);
        EXPECT_LE(id.size(), 23u) << id;
        EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); })) << id;
        EXPECT_LE(std::stoi((*it)[2]) * 3 / 2 + 5, 15) << (*it)[0];
    }
    EXPECT_EQ(ids.size(), 2u) << log;

    // Frozen, as a hung process is: the broker sends its will in time.
    ::kill(watch->pid(), SIGSTOP);
    const auto offline = sub.next("/state", 15s);
    ::kill(watch->pid(), SIGCONT);
    ASSERT_TRUE(offline) << broker.log();
    EXPECT_EQ(offline->payload, "offline");
}

// SIGTERM ends a publishing watch at once, whether the broker answers, stopped answering or is
// gone: the goodbye is waited for only briefly (the broker's will says "offline" otherwise).
TEST_F(PublishTest, SigtermEndsThePublisherAtOnceWhateverTheBrokerDoes)
{
    for (const char* broken : {"answering", "paused", "killed"}) {
        SCOPED_TRACE(broken);
        MqttBroker broker(m_dir.path(""));
        auto watch = startWatch(broker.url());
        ASSERT_TRUE(watch->waitForError("connected to")) << watch->errorOutput();
        expectRows(*watch, 3);
        if (std::string_view(broken) == "paused")
            broker.pause();
        if (std::string_view(broken) == "killed") {
            broker.kill();
            ASSERT_TRUE(watch->waitForError("retrying")) << watch->errorOutput();
        }
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(watch->stop(SIGTERM), 0) << watch->errorOutput();
        // Twice the aim of half a second, for a loaded machine; it took 2 to 3 s before.
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
        if (std::string_view(broken) == "paused")
            broker.resume();
    }
}

// Home Assistant's discovery, opt-in: the laser's configs are retained under the discovery prefix
// (what Home Assistant finds whenever it subscribes), each reading from the laser's own topics;
// asked to, the publisher removes them with empty retained configs.
TEST_F(PublishTest, HomeAssistantDiscoveryIsRetainedAndRemovedWhenAsked)
{
    MqttBroker broker(m_dir.path(""));
    // What the publisher sent: the latest message on each config topic, once it has sent all 11
    // (a live subscriber sees what was retained before them first).
    const auto publishOnce = [&](const std::string& option) {
        MqttSubscriber live(broker, "homeassistant/#");
        ChildProcess watch(TRELMO_CLI_PROGRAM,
                           {"--port", m_line, "watch", "--publish", broker.url(), option});
        const bool removing = option == "--ha-discovery-remove";
        std::map<std::string, std::string> configs;
        for (int sent = 0; sent < 11;) {
            const auto config = live.next("/config");
            if (!config)
                break;
            const std::string payload = config->payload == "(null)" ? "" : config->payload;
            configs[config->topic] = payload;
            sent += payload.empty() == removing;
        }
        EXPECT_EQ(watch.stop(SIGTERM), 0) << watch.errorOutput();
        return configs;
    };
    const std::string device = std::string("trelmo_") + kSerial;
    std::set<std::string> expected;
    for (const char* reading : {"power", "pulse_width", "prr", "board_temp", "pump_temp"})
        expected.insert("homeassistant/sensor/" + device + "/" + reading + "/config");
    for (int alarm = 1; alarm <= 6; ++alarm)
        expected.insert("homeassistant/binary_sensor/" + device + "/alarm" + std::to_string(alarm) +
                        "/config");

    const std::map<std::string, std::string> announced = publishOnce("--ha-discovery");
    std::set<std::string> topics;
    for (const auto& [topic, payload] : announced) {
        topics.insert(topic);
        const QJsonObject config = parsed(payload);
        EXPECT_EQ(config["state_topic"].toString().toStdString(), kTopics + "status") << topic;
        EXPECT_EQ(config["availability_topic"].toString().toStdString(), kTopics + "state") << topic;
        EXPECT_EQ(config["device"].toObject()["serial_number"].toString().toStdString(), kSerial) << topic;
    }
    EXPECT_EQ(topics, expected);
    {
        MqttSubscriber later(broker, "homeassistant/#");
        int retained = 0;
        while (later.next("/config", 1s))
            ++retained;
        EXPECT_EQ(retained, 11) << "the configs are retained for a Home Assistant that comes later";
    }

    const std::map<std::string, std::string> removed = publishOnce("--ha-discovery-remove");
    topics.clear();
    for (const auto& [topic, payload] : removed) {
        topics.insert(topic);
        EXPECT_EQ(payload, "") << topic;
    }
    EXPECT_EQ(topics, expected);
    MqttSubscriber later(broker, "homeassistant/#");
    EXPECT_FALSE(later.next("/config", 1s)) << "a config is still retained";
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
        // A folder opens but reads nothing: never an anonymous login, nor an empty password.
        {{"watch", "--publish", "mqtt://broker"},
         {"TRELMO_MQTT_PASSWORD_FILE=/tmp"},
         "TRELMO_MQTT_PASSWORD_FILE: cannot read the password file /tmp: Is a directory"},
        {{"watch", "--publish", "mqtt://broker"},
         {"TRELMO_MQTT_USER=laser7", "TRELMO_MQTT_PASSWORD_FILE=/tmp"},
         "TRELMO_MQTT_PASSWORD_FILE: cannot read the password file /tmp: Is a directory"},
        {{"watch", "--publish", "mqtts://broker"},
         {"TRELMO_MQTT_CA=/nonexistent/ca.pem"},
         "TRELMO_MQTT_CA: cannot read the CA file /nonexistent/ca.pem"},
        {{"watch", "--publish", "mqtt://broker"},
         {"TRELMO_MQTT_PASSWORD=secret"},
         "no user (TRELMO_MQTT_USER)"},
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
