#include "fleet/mqtt/Topics.h"

#include <gtest/gtest.h>

using namespace fleet;

TEST(TopicsTest, SerialKeepsOnlyLettersDigitsUnderscoreAndDash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"LSR2026A0042", "LSR2026A0042"},
        {"ab_c-9", "ab_c-9"},
        {"a/b", "a_b"},
        {"x+#y", "x__y"},
        {"s n\t", "s_n_"},
        {"", "_"},
        {"\xe6\x9c\xba", "___"},
        {"../..", "_____"},
    };
    for (const auto& [serial, expected] : cases)
        EXPECT_EQ(topicSerial(serial), expected) << serial;
}

TEST(TopicsTest, PrefixGetsItsSlashAndRefusesWildcards)
{
    EXPECT_EQ(normalisedTopicPrefix("trelmo/"), "trelmo/");
    EXPECT_EQ(normalisedTopicPrefix("plant1/hall2"), "plant1/hall2/");
    EXPECT_EQ(normalisedTopicPrefix(""), "");
    EXPECT_FALSE(normalisedTopicPrefix("plant/+"));
    EXPECT_FALSE(normalisedTopicPrefix("#"));
    EXPECT_FALSE(normalisedTopicPrefix(std::string_view("a\0b", 3)));
}

TEST(TopicsTest, TopicsAreBuiltAndTakenApartAlike)
{
    const std::pair<TopicKind, const char*> kinds[] = {{TopicKind::Status, "trelmo/S1/status"},
                                                       {TopicKind::Info, "trelmo/S1/info"},
                                                       {TopicKind::State, "trelmo/S1/state"},
                                                       {TopicKind::Alarm, "trelmo/S1/alarm"}};
    for (const auto& [kind, topic] : kinds) {
        EXPECT_EQ(topicOf(kDefaultTopicPrefix, "S1", kind), topic);
        const auto parsed = parseTopic(kDefaultTopicPrefix, topic);
        ASSERT_TRUE(parsed) << topic;
        EXPECT_EQ(parsed->serial, "S1");
        EXPECT_EQ(parsed->kind, kind);
    }
    const auto underscored = parseTopic(kDefaultTopicPrefix, "trelmo/a_b-9/state");
    ASSERT_TRUE(underscored);
    EXPECT_EQ(underscored->serial, "a_b-9");
    EXPECT_EQ(subscriptionFilter("trelmo/"), "trelmo/+/+");
    for (const char* foreign :
         {"other/S1/status", "trelmo/S1/power", "trelmo//status", "trelmo/S1", "trelmo/S.1/status",
          "trelmo/S1/status/x", "trelmo/S 1/status", "trelmo/S1+/status"})
        EXPECT_FALSE(parseTopic(kDefaultTopicPrefix, foreign)) << foreign;
}

TEST(TopicsTest, AlarmMessageNamesTheAlarmOneBased)
{
    const auto time = protocol::SampleClock::time_point(std::chrono::milliseconds(1'700'000'000'123));
    const std::string json = alarmJson(time, 3, true);
    EXPECT_TRUE(json.starts_with("{\"time\":\"")) << json;
    EXPECT_NE(json.find(".123"), std::string::npos) << json;
    EXPECT_TRUE(json.ends_with(",\"alarm\":4,\"name\":\"seed TEC\",\"raised\":true}")) << json;
    EXPECT_TRUE(alarmJson(time, 0, false)
                    .ends_with("\"alarm\":1,\"name\":\"optical-path temperature\",\"raised\":false}"));
}
