// The settings read from the environment: each value as the program takes it, and the default
// where a value is missing or would break what it goes into.
#include "config/Settings.h"

#include "support/Environment.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(SysParamBlock, WriteTokenComesFromTheSettingWithItsDefault)
{
    const std::pair<const char*, std::string> cases[] = {
        {nullptr, "QX66"}, {"AB12", "AB12"}, {"zz_9", "zz_9"}, {"AB1", "QX66"}, {"AB123", "QX66"},
        {"A*12", "QX66"},  {"A;12", "QX66"}, {"A 12", "QX66"}, {"", "QX66"},
    };
    for (const auto& [setting, expected] : cases) {
        SCOPED_TRACE(setting ? setting : "(unset)");
        testing_support::setEnvironment(config::kWriteTokenVariable, setting);
        EXPECT_EQ(config::writeToken(), expected);
    }
    testing_support::setEnvironment(config::kWriteTokenVariable, nullptr);
}

} // namespace
