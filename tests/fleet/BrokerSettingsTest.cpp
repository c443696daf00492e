#include "fleet/mqtt/BrokerSettings.h"

#include "support/Environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace fleet;
using testing_support::setEnvironment;

TEST(BrokerSettingsTest, UrlsGiveSchemeHostAndPort)
{
    struct Case
    {
        const char* url;
        bool tls;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"mqtt://broker", false, "broker", 1883},          {"mqtts://broker", true, "broker", 8883},
        {"mqtt://10.0.0.5:1884", false, "10.0.0.5", 1884}, {"mqtts://h.example:443/", true, "h.example", 443},
        {"mqtt://[::1]:1885", false, "::1", 1885},         {"mqtt://[fe80::1]", false, "fe80::1", 1883},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto url = parseBrokerUrl(c.url, error);
        ASSERT_TRUE(url) << c.url << ": " << error;
        EXPECT_EQ(url->tls, c.tls) << c.url;
        EXPECT_EQ(url->host, c.host) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
    }
    std::string error;
    EXPECT_EQ(displayUrl(*parseBrokerUrl("mqtt://[::1]", error)), "mqtt://[::1]:1883");
}

TEST(BrokerSettingsTest, BadUrlsAreRefusedWithAReason)
{
    const std::pair<const char*, const char*> cases[] = {
        {"tcp://broker", "mqtt:// or mqtts://"},
        {"broker:1883", "mqtt:// or mqtts://"},
        {"mqtt://", "no host"},
        {"mqtt://:1883", "no host"},
        {"mqtt://broker:", "port"},
        {"mqtt://broker:0", "port"},
        {"mqtt://broker:65536", "port"},
        {"mqtt://broker:18x3", "port"},
        {"mqtt://user:secret@broker", "TRELMO_MQTT_USER"},
        {"mqtt://broker/topic", "only a host and a port"},
        {"mqtt://[::1", "]"},
    };
    for (const auto& [text, reason] : cases) {
        std::string error;
        EXPECT_FALSE(parseBrokerUrl(text, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
        EXPECT_EQ(error.find("secret"), std::string::npos) << "a password in the URL is never repeated";
    }
}

class BrokerCredentialsTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        for (const char* name :
             {"TRELMO_MQTT_USER", "TRELMO_MQTT_PASSWORD", "TRELMO_MQTT_PASSWORD_FILE", "TRELMO_MQTT_CA"})
            setEnvironment(name, nullptr);
    }
    std::filesystem::path m_dir =
        std::filesystem::temp_directory_path() /
        ("trelmo-broker-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
};

TEST_F(BrokerCredentialsTest, CredentialsComeFromTheEnvironmentAndThePasswordFile)
{
    std::string error;
    auto settings = brokerSettings("mqtt://broker", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_FALSE(settings->user);
    EXPECT_FALSE(settings->password);

    setEnvironment("TRELMO_MQTT_USER", "laser7");
    setEnvironment("TRELMO_MQTT_PASSWORD", "from-variable");
    settings = brokerSettings("mqtt://broker", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->user, "laser7");
    EXPECT_EQ(settings->password, "from-variable");

    std::filesystem::create_directories(m_dir);
    const auto file = m_dir / "password";
    std::ofstream(file) << "from-file\r\nsecond line\n";
    setEnvironment("TRELMO_MQTT_PASSWORD_FILE", file.c_str());
    settings = brokerSettings("mqtt://broker", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->password, "from-file");
    std::filesystem::remove_all(m_dir);
}

TEST_F(BrokerCredentialsTest, AnUnreadablePasswordFileIsAnErrorNotAnAnonymousLogin)
{
    setEnvironment("TRELMO_MQTT_USER", "laser7");
    setEnvironment("TRELMO_MQTT_PASSWORD", "from-variable");
    setEnvironment("TRELMO_MQTT_PASSWORD_FILE", "/nonexistent/trelmo-password");
    std::string error;
    EXPECT_FALSE(brokerSettings("mqtt://broker", error));
    EXPECT_NE(error.find("/nonexistent/trelmo-password"), std::string::npos) << error;
    EXPECT_EQ(error.find("from-variable"), std::string::npos) << error;
}

TEST_F(BrokerCredentialsTest, TheCaFileCountsOnlyForTls)
{
    std::filesystem::create_directories(m_dir);
    const std::string ca = (m_dir / "ca.pem").string();
    std::ofstream(ca) << "-----BEGIN CERTIFICATE-----\n";
    setEnvironment("TRELMO_MQTT_CA", ca.c_str());
    std::string error;
    EXPECT_EQ(brokerSettings("mqtts://broker", error)->caFile, ca);
    EXPECT_FALSE(brokerSettings("mqtt://broker", error)->caFile);
    std::filesystem::remove_all(m_dir);
}

// Each is a setting to mend, said with the variable and the file, never a login without the
// password or a connection retried for ever.
TEST_F(BrokerCredentialsTest, SettingsThatCannotBeUsedAreRefusedWithTheVariableAndTheFile)
{
    std::filesystem::create_directories(m_dir);
    const std::string folder = m_dir.string();
    struct Case
    {
        const char* url;
        std::vector<std::pair<const char*, std::string>> env;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"mqtt://broker", {{"TRELMO_MQTT_PASSWORD_FILE", folder}}, {"TRELMO_MQTT_PASSWORD_FILE", folder}},
        {"mqtt://broker",
         {{"TRELMO_MQTT_USER", "laser7"}, {"TRELMO_MQTT_PASSWORD_FILE", folder}},
         {"TRELMO_MQTT_PASSWORD_FILE", folder, "Is a directory"}},
        {"mqtts://broker",
         {{"TRELMO_MQTT_CA", "/nonexistent/ca.pem"}},
         {"TRELMO_MQTT_CA", "/nonexistent/ca.pem"}},
        {"mqtts://broker", {{"TRELMO_MQTT_CA", folder}}, {"TRELMO_MQTT_CA", folder}},
        {"mqtt://broker", {{"TRELMO_MQTT_PASSWORD", "Secret-7"}}, {"TRELMO_MQTT_USER"}},
    };
    for (const Case& c : cases) {
        clear();
        for (const auto& [name, value] : c.env)
            setEnvironment(name, value.c_str());
        std::string error;
        EXPECT_FALSE(brokerSettings(c.url, error)) << c.said.front();
        for (const std::string& text : c.said)
            EXPECT_NE(error.find(text), std::string::npos) << error;
        EXPECT_EQ(error.find("Secret-7"), std::string::npos) << error;
    }
    std::filesystem::remove_all(m_dir);
}

TEST(BrokerUrlTest, CredentialsInAUrlAreNeverShown)
{
    const std::pair<const char*, const char*> cases[] = {
        {"mqtt://broker:1883", "mqtt://broker:1883"},
        {"mqtt://laser7:Pw-1@broker", "mqtt://***@broker"},
        {"mqtts://u:p/q?r#s@broker:8883", "mqtts://***@broker:8883"},
        {"laser7:Pw-1@broker", "***@broker"},
        {"mqtt://a@b@broker/x", "mqtt://***@broker/x"},
        {"", ""},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(urlWithoutCredentials(url), shown) << url;
}
