// The access codes: settings with factory defaults, held as salted digests, compared exactly.
#include "config/AccessCodes.h"

#include <QCryptographicHash>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using protocol::AccessLevel;

namespace {

// Codes of the tests' own, put into the settings for the life of one test.
class AccessCodesTest : public testing::Test
{
protected:
    // Each test runs with codes of its own in the environment, read by fromSettings, so the cases
    // below check against known texts instead of the factory codes.
    void SetUp() override
    {
        qputenv(config::kServiceCodeSetting, "svc-Code,9");
        qputenv(config::kCalibrationCodeSetting, "2468");
    }
    // Both settings are unset again so that later tests, including the digest tests and the
    // fallback test's starting point, see no codes of this fixture.
    void TearDown() override
    {
        qunsetenv(config::kServiceCodeSetting);
        qunsetenv(config::kCalibrationCodeSetting);
    }
};

struct LevelCase
{
    const char* typed;
    AccessLevel level;
};

// Only the exact text opens a level: a change of case, a leading or trailing space, a missing last
// character or an extra one all give None, so "24680" is None although it begins with "2468".
const LevelCase kLevelCases[] = {
    {"svc-Code,9", AccessLevel::Service}, {"2468", AccessLevel::Calibration},
    {"60418", AccessLevel::None},         {"", AccessLevel::None},
    {"SVC-CODE,9", AccessLevel::None},    {"svc-code,9", AccessLevel::None},
    {"svc-Code,", AccessLevel::None},     {"svc-Code,9 ", AccessLevel::None},
    {"24680", AccessLevel::None},         {"246", AccessLevel::None},
    {" 2468", AccessLevel::None},
};

TEST_F(AccessCodesTest, LevelFollowsTheExactText)
{
    const auto codes = config::AccessCodes::fromSettings();
    for (const auto& c : kLevelCases) {
        EXPECT_EQ(codes.levelOf(c.typed), c.level) << '"' << c.typed << '"';
    }
}

TEST_F(AccessCodesTest, TypingCharacterByCharacterOpensOnlyAtTheLastOne)
{
    const auto codes = config::AccessCodes::fromSettings();
    const std::string service = "svc-Code,9";
    // Every proper prefix gives None, from the empty text at n = 0 up to the text less its last
    // character; only the full text, checked after the loop, opens Service.
    for (std::size_t n = 0; n < service.size(); ++n) {
        EXPECT_EQ(codes.levelOf(service.substr(0, n)), AccessLevel::None) << n;
    }
    EXPECT_EQ(codes.levelOf(service), AccessLevel::Service);
}

// With the calibration setting set to the service code, the same text could match either level;
// the expected result shows Service takes precedence.
TEST_F(AccessCodesTest, TheServiceCodeWinsWhenBothSettingsAgree)
{
    qputenv(config::kCalibrationCodeSetting, "svc-Code,9");
    EXPECT_EQ(config::AccessCodes::fromSettings().levelOf("svc-Code,9"), AccessLevel::Service);
}

TEST_F(AccessCodesTest, UnsetOrEmptySettingsFallBackToTheFactoryCodes)
{
    // A null pointer stands for an unset setting and an empty string for one set to nothing; both
    // must replace the fixture's codes with the factory ones, so neither fixture code opens
    // anything any more.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        if (value) {
            qputenv(config::kServiceCodeSetting, value);
            qputenv(config::kCalibrationCodeSetting, value);
        } else {
            qunsetenv(config::kServiceCodeSetting);
            qunsetenv(config::kCalibrationCodeSetting);
        }
        const auto codes = config::AccessCodes::fromSettings();
        // An empty setting must never make the empty box a code.
        EXPECT_EQ(codes.levelOf(""), AccessLevel::None);
        EXPECT_EQ(codes.levelOf("svc-Code,9"), AccessLevel::None);
        EXPECT_EQ(codes.levelOf("2468"), AccessLevel::None);
        EXPECT_EQ(codes.levelOf("60418"), AccessLevel::None);
    }
}

TEST(AccessCodeDigest, IsSaltedAndDistinguishesCodes)
{
    const auto a = config::accessCodeDigest("2468");
    EXPECT_TRUE(config::digestsEqual(a, config::accessCodeDigest("2468")));
    EXPECT_FALSE(config::digestsEqual(a, config::accessCodeDigest("2469")));
    // Not the unsalted SHA-256 of the code, which a lookup table would reverse.
    const QByteArray plain = QCryptographicHash::hash("2468", QCryptographicHash::Sha256);
    // The copy into the digest below takes all 32 bytes of the hash, so the test stops here if the
    // hash size differs.
    ASSERT_EQ(plain.size(), 32);
    config::AccessCodes::Digest unsalted{};
    std::copy(plain.begin(), plain.end(), unsalted.begin());
    EXPECT_FALSE(config::digestsEqual(a, unsalted));
}

struct EqualCase
{
    int differingByte; // -1: none
    bool equal;
};

TEST(AccessCodeDigest, ComparisonLooksAtEveryByte)
{
    // Cases with a differing byte at the first, a middle and the last index, plus one with none,
    // so a comparison that stops early or skips the end would fail one of them.
    for (const EqualCase c :
         {EqualCase{-1, true}, EqualCase{0, false}, EqualCase{15, false}, EqualCase{31, false}}) {
        config::AccessCodes::Digest a{};
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Byte i holds i * 7 (0, 7, 14, up to 217 for i = 31), all within an unsigned char, so
            // the digest is not all zeros and no two bytes are alike.
            a[i] = static_cast<unsigned char>(i * 7);
        }
        auto b = a;
        if (c.differingByte >= 0) {
            b[static_cast<std::size_t>(c.differingByte)] ^= 0x01;
        }
        EXPECT_EQ(config::digestsEqual(a, b), c.equal) << c.differingByte;
    }
}

} // namespace
