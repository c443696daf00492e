// Assistive technology keeps what it read and learns of a change only from an event: every change
// of a lamp's state (the link lamp at each blink too) and of a reading sends the matching
// accessibility event, and a step that changes nothing sends none.
//
// Qt hands accessibility events on only while its accessibility is switched on, which a screen
// reader's bridge does through the accessibility bus. This test switches it on in the process
// instead, as Qt's own accessibility tests do, and listens with Qt's update handler: it sees
// every event the widgets send, on the offscreen platform and with no bus.
#include "LinkFixture.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every accessibility event the panel sent, as (object, kind).
std::vector<std::pair<QObject*, QAccessible::Event>> g_events;

void recordEvent(QAccessibleEvent* event)
{
    g_events.emplace_back(event->object(), event->type());
}

QPlatformAccessibility* platformAccessibility()
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

// A lamp's state and a reading's value are what the operator's screen reader reads as the
// control's description (its name is its caption); each change is a DescriptionChanged event.
std::vector<int> watchedControls()
{
    return {
        IDC_LINK_LAMP,        IDC_LASER_ON_LAMP, IDC_LASER_OFF_LAMP, IDC_DB25_MO,         IDC_DB25_PA,
        IDC_DB25_D0,          IDC_DB25_D1,       IDC_DB25_D2,        IDC_DB25_D3,         IDC_DB25_D4,
        IDC_DB25_D5,          IDC_DB25_D6,       IDC_DB25_D7,        IDC_ALARM_LAMP_0,    IDC_ALARM_LAMP_1,
        IDC_ALARM_LAMP_2,     IDC_ALARM_LAMP_3,  IDC_ALARM_LAMP_4,   IDC_ALARM_LAMP_5,    IDC_LIVE_POWER,
        IDC_LIVE_PULSE_WIDTH, IDC_LIVE_PRR,      IDC_LIVE_PUMP_TEMP, IDC_LIVE_BOARD_TEMP, IDC_ALARM_COUNT_0,
        IDC_ALARM_COUNT_1,    IDC_ALARM_COUNT_2, IDC_ALARM_COUNT_3,  IDC_ALARM_COUNT_4,   IDC_ALARM_COUNT_5};
}

class Announcements : public LinkFixture
{
protected:
    void SetUp() override
    {
        QPlatformAccessibility* accessibility = platformAccessibility();
        ASSERT_NE(accessibility, nullptr) << "the platform has no accessibility";
        accessibility->setActive(true);
        ASSERT_TRUE(QAccessible::isActive());
        m_previousHandler = QAccessible::installUpdateHandler(recordEvent);
        LinkFixture::SetUp();
        g_events.clear();
    }
    void TearDown() override
    {
        LinkFixture::TearDown();
        QAccessible::installUpdateHandler(m_previousHandler);
        if (QPlatformAccessibility* accessibility = platformAccessibility())
            accessibility->setActive(false);
    }

    [[nodiscard]] std::string read(int id) const
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(dlg->item(id));
        return accessible ? accessible->text(QAccessible::Description).toStdString() : "(not accessible)";
    }

    // How often `id` was announced as changed since the last clear.
    [[nodiscard]] int announced(int id) const
    {
        int count = 0;
        for (const auto& [object, type] : g_events)
            count += object == dlg->item(id) && type == QAccessible::DescriptionChanged ? 1 : 0;
        return count;
    }

    // Does `step`, then checks that what it changed reads as `expected`, that each watched
    // control whose description changed was announced exactly once, and that no other was.
    void expectAnnounced(const std::function<void()>& step, const std::map<int, std::string>& expected)
    {
        std::map<int, std::string> before;
        for (int id : watchedControls())
            before[id] = read(id);
        g_events.clear();

        step();

        for (const auto& [id, reads] : expected) {
            EXPECT_NE(before[id], reads) << "control " << id << ": the step changes nothing here";
            EXPECT_EQ(read(id), reads) << "control " << id;
        }
        for (int id : watchedControls()) {
            const std::string now = read(id);
            EXPECT_EQ(announced(id), now != before[id] ? 1 : 0)
                << "control " << id << " read \"" << before[id] << "\", now \"" << now << '"';
        }
    }

    void tickPoll() { clock.advance(protocol::kFastPollMs); }

    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

const std::string kOn = "亮";
const std::string kOff = "灭";
const std::string kAlarm = "报警";

struct Step
{
    const char* name;
    std::function<void()> run;
    std::map<int, std::string> reads; // what the step changes, as it then reads
};

TEST_F(Announcements, EveryChangeOfALampOrAReadingIsAnnouncedOnceAndNothingElse)
{
    expectAnnounced([this] { connectAndPoll(); }, {{IDC_LASER_OFF_LAMP, kOn}});

    const Step steps[] = {
        {"power", [this] { reply("13;45"); }, {{IDC_LIVE_POWER, "45 %"}, {IDC_LINK_LAMP, kOn}}},
        {"the same power again", [this] { reply("13;45"); }, {}},
        {"power changed", [this] { reply("13;46"); }, {{IDC_LIVE_POWER, "46 %"}}},
        {"pulse width", [this] { reply("16;200"); }, {{IDC_LIVE_PULSE_WIDTH, "200 ns"}}},
        {"pulse repetition rate", [this] { reply("17;1000"); }, {{IDC_LIVE_PRR, "1000 kHz"}}},
        {"pump temperature", [this] { reply("20;31"); }, {{IDC_LIVE_PUMP_TEMP, "31 ℃"}}},
        {"board temperature", [this] { reply("37;38"); }, {{IDC_LIVE_BOARD_TEMP, "38 ℃"}}},
        {"DB25 pins 0 and 7", [this] { reply("12;129"); }, {{IDC_DB25_D0, kOn}, {IDC_DB25_D7, kOn}}},
        {"DB25 pins 1 to 6",
         [this] { reply("12;126"); },
         {{IDC_DB25_D0, kOff},
          {IDC_DB25_D1, kOn},
          {IDC_DB25_D2, kOn},
          {IDC_DB25_D3, kOn},
          {IDC_DB25_D4, kOn},
          {IDC_DB25_D5, kOn},
          {IDC_DB25_D6, kOn},
          {IDC_DB25_D7, kOff}}},
        {"MO on", [this] { reply("14;1"); }, {{IDC_DB25_MO, kOn}}},
        {"MO off", [this] { reply("14;0"); }, {{IDC_DB25_MO, kOff}}},
        {"PA on", [this] { reply("15;1"); }, {{IDC_DB25_PA, kOn}}},
        {"PA off", [this] { reply("15;0"); }, {{IDC_DB25_PA, kOff}}},
        {"alarms raised",
         [this] { reply("18;101010"); },
         {{IDC_ALARM_LAMP_0, kAlarm}, {IDC_ALARM_LAMP_2, kAlarm}, {IDC_ALARM_LAMP_4, kAlarm}}},
        {"alarms moved",
         [this] { reply("18;010101"); },
         {{IDC_ALARM_LAMP_0, kOff},
          {IDC_ALARM_LAMP_1, kAlarm},
          {IDC_ALARM_LAMP_2, kOff},
          {IDC_ALARM_LAMP_3, kAlarm},
          {IDC_ALARM_LAMP_4, kOff},
          {IDC_ALARM_LAMP_5, kAlarm}}},
        {"link lamp out at a poll", [this] { tickPoll(); }, {{IDC_LINK_LAMP, kOff}}},
        {"link lamp lit at the reply", [this] { reply("13;46"); }, {{IDC_LINK_LAMP, kOn}}},
        {"alarm counters, shown at the end of a read-out",
         [this] {
             reply("19;010203040506");
             reply("26;15"); // the read-out's last reply: the panel shows what it read
         },
         {{IDC_ALARM_COUNT_0, "1"},
          {IDC_ALARM_COUNT_1, "2"},
          {IDC_ALARM_COUNT_2, "3"},
          {IDC_ALARM_COUNT_3, "4"},
          {IDC_ALARM_COUNT_4, "5"},
          {IDC_ALARM_COUNT_5, "6"}}},
        {"emission on",
         [this] {
             reply("26;9"); // the laser's control mode: power and emission by the panel
             click(IDC_LASER_SWITCH);
             reply("30;1");
         },
         {{IDC_LASER_ON_LAMP, kOn}, {IDC_LASER_OFF_LAMP, kOff}}},
        {"emission off",
         [this] {
             click(IDC_LASER_SWITCH);
             reply("30;0");
         },
         {{IDC_LASER_ON_LAMP, kOff}, {IDC_LASER_OFF_LAMP, kOn}}},
        // Every lamp reads in the new language, and is announced so.
        {"language", [this] { click(IDC_LANGUAGE); }, {{IDC_LINK_LAMP, "on"}, {IDC_LASER_ON_LAMP, "off"}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        expectAnnounced(step.run, step.reads);
    }
}

} // namespace
