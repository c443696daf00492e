// libmosquitto is loaded by name when the first MQTT client is made. A library that is missing,
// or a file that is not libmosquitto, is told with its name and reason, never a crash at a call.
#include "fleet/mqtt/MosquittoLibrary.h"
#include "fleet/mqtt/MqttClient.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UnusableLibrary
{
    const char* name;
    const char* file;
    const char* told; // a part of the reason
};

class MosquittoLibraryRefusal : public ::testing::TestWithParam<UnusableLibrary>
{
};

TEST_P(MosquittoLibraryRefusal, IsToldWithTheFileAndWhy)
{
    std::string error;
    EXPECT_FALSE(fleet::loadMosquittoLibrary(GetParam().file, error).has_value());
    EXPECT_NE(error.find(GetParam().file), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().told), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MosquittoLibraryRefusal,
    ::testing::Values(UnusableLibrary{"Missing", "libtrelmo-no-such-library.so.1",
                                      "cannot load the MQTT client library"},
                      // A library that loads but is not libmosquitto: its first missing entry.
                      UnusableLibrary{"NotMosquitto", "libc.so.6", "has no mosquitto_lib_init"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MosquittoLibrary, TheSystemsLibraryLoadsOnceAndAnswersThroughTheClient)
{
    std::string error;
    const fleet::MosquittoLibrary* library = fleet::mosquittoLibrary(&error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(fleet::mosquittoLibrary(), library) << "loaded a second time";
    EXPECT_STREQ(library->mosquitto_strerror(MOSQ_ERR_NO_CONN), "The client is not currently connected.");
    EXPECT_EQ(fleet::MqttClient::reasonText(MOSQ_ERR_NO_CONN), "The client is not currently connected.");

    const fleet::MqttClient client("trelmo-test", fleet::BrokerSettings{}, {});
    EXPECT_EQ(client.setupError(), "");
}

} // namespace
