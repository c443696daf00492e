// Assistive technology keeps what it read and learns of a change only from an event: every change
// of a lamp's state (the link lamp at each blink too) and of a reading sends the matching
// accessibility event, and a refresh that changes nothing sends none. Runs on a real X display
// with the accessibility bus of a private D-Bus session (see CMakeLists.txt), where Qt delivers
// accessibility events; the listener is Qt's update handler.
#include "LinkFixture.h"

#include <QAccessible>
#include <QTest>

#include <utility>
#include <vector>

namespace {

// Every accessibility event the panel sends, as (object, kind).
std::vector<std::pair<QObject*, QAccessible::Event>> g_events;

void recordEvent(QAccessibleEvent* event)
{
    g_events.emplace_back(event->object(), event->type());
}

class Announcements : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        // The bridge to the accessibility bus comes up from the event loop.
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            << "no accessibility bus: run under dbus-run-session with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1";
        m_previousHandler = QAccessible::installUpdateHandler(recordEvent);
        g_events.clear();
    }
    void TearDown() override
    {
        QAccessible::installUpdateHandler(m_previousHandler);
        LinkFixture::TearDown();
    }

    // How often `id` was announced with `kind` since the last clear.
    [[nodiscard]] int announced(int id, QAccessible::Event kind) const
    {
        int count = 0;
        for (const auto& [object, type] : g_events)
            count += object == dlg->item(id) && type == kind ? 1 : 0;
        return count;
    }

    [[nodiscard]] QString description(int id) const
    {
        return QAccessible::queryAccessibleInterface(dlg->item(id))->text(QAccessible::Description);
    }

    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

TEST_F(Announcements, EveryChangeOfALampOrAReadingIsAnnounced)
{
    connectAndPoll();
    g_events.clear();

    reply("13;45");
    EXPECT_EQ(announced(IDC_LIVE_POWER, QAccessible::DescriptionChanged), 1);
    EXPECT_EQ(description(IDC_LIVE_POWER), QStringLiteral("45 %"));
    reply("13;45"); // the same value again is no change
    EXPECT_EQ(announced(IDC_LIVE_POWER, QAccessible::DescriptionChanged), 1);
    reply("13;46");
    EXPECT_EQ(announced(IDC_LIVE_POWER, QAccessible::DescriptionChanged), 2);
    reply("37;38"); // board temperature
    EXPECT_EQ(announced(IDC_LIVE_BOARD_TEMP, QAccessible::DescriptionChanged), 1);

    // An alarm lamp lit, and put out again.
    reply("18;100000");
    EXPECT_EQ(announced(IDC_ALARM_LAMP_0, QAccessible::DescriptionChanged), 1);
    EXPECT_EQ(description(IDC_ALARM_LAMP_0), QStringLiteral("报警"));
    reply("18;000000");
    EXPECT_EQ(announced(IDC_ALARM_LAMP_0, QAccessible::DescriptionChanged), 2);
    EXPECT_EQ(description(IDC_ALARM_LAMP_0), QStringLiteral("灭"));

    // The link lamp blinks: grey at the poll, green at the reply, each told.
    const int before = announced(IDC_LINK_LAMP, QAccessible::DescriptionChanged);
    clock.advance(protocol::kFastPollMs);
    EXPECT_EQ(description(IDC_LINK_LAMP), QStringLiteral("灭"));
    reply("12;0");
    EXPECT_EQ(description(IDC_LINK_LAMP), QStringLiteral("亮"));
    EXPECT_GE(announced(IDC_LINK_LAMP, QAccessible::DescriptionChanged), before + 2);
}

} // namespace
