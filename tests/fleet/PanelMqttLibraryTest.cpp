// The real panel loads libmosquitto, and the TLS libraries that come with it, only when it is
// asked to publish: a panel that does not publish starts without them.
#include "e2e/LaserSim.h"
#include "support/PanelProcess.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kMqttLibraries[] = {"libmosquitto", "libssl", "libcrypto"};

TEST(PanelMqttLibrary, APanelThatDoesNotPublishStartsWithoutIt)
{
    testing_support::PanelProcess panel;
    QString why;
    ASSERT_TRUE(panel.start(QStringLiteral(TRELMO_PROGRAM), {}, why)) << why.toStdString();
    for (const char* library : kMqttLibraries)
        EXPECT_FALSE(panel.mapped(library)) << library;
}

TEST(PanelMqttLibrary, PublishingLoadsIt)
{
    // The client is made once the laser has told its serial number: a laser that answers.
    LaserSim laser;
    ASSERT_TRUE(laser.start()) << laser.error().toStdString();
    testing_support::PanelProcess panel;
    QString why;
    // No broker listens there: the library is loaded for the client all the same.
    ASSERT_TRUE(panel.startOn(laser.ptyPath(), QStringLiteral(TRELMO_PROGRAM),
                              {QStringLiteral("--publish"), QStringLiteral("mqtt://127.0.0.1:1")}, why))
        << why.toStdString();
    EXPECT_TRUE(
        testing_support::waitFor([&] { return panel.mapped("libmosquitto"); }, std::chrono::seconds(30)));
}

} // namespace
