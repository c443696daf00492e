/*
 * Checks the topic helpers: how a serial number is escaped into one topic level and read back,
 * that distinct serials never share a level, that only the escape's own spellings are accepted,
 * how a prefix is normalised, how topics are built and parsed for each kind, and what an alarm
 * message holds. Each test drives the helpers with fixed or generated input and compares results,
 * so a change to the escape shows up both as a changed spelling and as a broken round trip.
 */
#include "fleet/mqtt/Topics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace fleet;

TEST(TopicsTest, SerialIsEscapedByteForByteAndPlainSerialsStandAsTheyAre)
{
    // Serial and the level it must become: '%' itself is escaped, so "a%2Fb" becomes "a%252Fb" and
    // stays apart from "a/b" ("LSR-2026%2F01"), and the empty serial still gets the non-empty
    // level "%".
    const std::pair<std::string_view, const char*> cases[] = {
        {"LSR2026A0042", "LSR2026A0042"},
        {"ab_c-9", "ab_c-9"},
        {"LSR-2026.01", "LSR-2026%2E01"},
        {"LSR-2026/01", "LSR-2026%2F01"},
        {"LSR-2026_01", "LSR-2026_01"},
        {"a%2Fb", "a%252Fb"},
        {"x+#y", "x%2B%23y"},
        {"s n\t", "s%20n%09"},
        {"", "%"},
        {"%", "%25"},
        {"\xe6\x9c\xba", "%E6%9C%BA"},
        {"../..", "%2E%2E%2F%2E%2E"},
        {std::string_view("a\0b", 3), "a%00b"},
    };
    for (const auto& [serial, expected] : cases) {
        const std::string topic = topicSerial(serial);
        EXPECT_EQ(topic, expected) << serial;
        // Reading the level back must give the serial byte for byte, the embedded NUL of the last
        // case included.
        EXPECT_EQ(serialFromTopic(topic), std::string(serial)) << topic;
        // No topic separator or wildcard may survive the escape, whatever the serial held.
        EXPECT_EQ(topic.find_first_of("/+#"), std::string::npos) << topic;
    }
}

TEST(TopicsTest, SerialsThatDifferKeepTheirTopicsApart)
{
    // Every serial number of up to three bytes from a set that holds plain bytes, the escape
    // character, the characters that used to share '_', and bytes that spell escapes ("%2F").
    constexpr char kBytes[] = "aF2_-%./+#\x00\xff ";
    // The length comes from sizeof, less the literal's terminator, so the NUL inside the set is
    // kept where strlen would stop at it.
    const std::string_view alphabet(kBytes, sizeof kBytes - 1);
    std::vector<std::string> serials{""};
    // Serials are grown one length at a time: [from, to) holds those added at the previous length,
    // and each is extended by every byte of the set, so n bytes give 1 + n + n² + n³ serials.
    for (std::size_t from = 0, length = 1; length <= 3; ++length) {
        const std::size_t to = serials.size();
        for (std::size_t i = from; i < to; ++i)
            for (const char c : alphabet)
                serials.push_back(serials[i] + c);
        from = to;
    }
    std::set<std::string> topics;
    // A false from insert means an earlier serial already produced this topic.
    for (const std::string& serial : serials)
        EXPECT_TRUE(topics.insert(topicSerial(serial)).second) << serial << " shares " << topicSerial(serial);
}

// The refused levels include the empty level, truncated escapes, lowercase hex, a bare '%', and
// escapes of bytes the escape writes as they stand.
TEST(TopicsTest, OnlyWhatTheEscapeWritesIsReadBack)
{
    // Each refusal would give a serial number a second topic, or is not a serial number at all.
    for (const char* level :
         {"", "a.b", "a/b", "a b", "%2e", "%2", "a%", "%%", "%G0", "%41", "%2D", "%5F", "%30", "x%2", "%%25"})
        EXPECT_FALSE(serialFromTopic(level)) << level;
}

// A non-empty prefix ends in exactly one '/', the empty prefix stays empty, and wildcards or a NUL
// give no prefix at all.
TEST(TopicsTest, PrefixGetsItsSlashAndRefusesWildcards)
{
    EXPECT_EQ(normalisedTopicPrefix("trelmo/"), "trelmo/");
    EXPECT_EQ(normalisedTopicPrefix("plant1/hall2"), "plant1/hall2/");
    EXPECT_EQ(normalisedTopicPrefix(""), "");
    EXPECT_FALSE(normalisedTopicPrefix("plant/+"));
    EXPECT_FALSE(normalisedTopicPrefix("#"));
    EXPECT_FALSE(normalisedTopicPrefix(std::string_view("a\0b", 3)));
}

// Building and parsing are checked against each other: serial is the level as it stands in the
// topic, serialNumber the unescaped one, as the %2F case shows.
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
    EXPECT_EQ(underscored->serialNumber, "a_b-9");
    const auto escaped = parseTopic(kDefaultTopicPrefix, "trelmo/LSR-2026%2F01/status");
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->serial, "LSR-2026%2F01");
    EXPECT_EQ(escaped->serialNumber, "LSR-2026/01");
    EXPECT_EQ(subscriptionFilter("trelmo/"), "trelmo/+/+");
    for (const char* foreign :
         {"other/S1/status", "trelmo/S1/power", "trelmo//status", "trelmo/S1", "trelmo/S.1/status",
          "trelmo/S1/status/x", "trelmo/S 1/status", "trelmo/S1+/status", "trelmo/S%2e1/status",
          "trelmo/S%31/status", "trelmo/S%/status"})
        EXPECT_FALSE(parseTopic(kDefaultTopicPrefix, foreign)) << foreign;
}

// Index 3 is reported as alarm 4, and the time keeps its milliseconds (".123").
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
