// What the operator sees of the lamps: the real window is drawn and the colour inside each
// lamp's rectangle is read, through a table of states of one connected panel. The pictures
// must show as they are (green, grey or red), whatever the lamp's place in the enable groups.
#include "LinkFixture.h"
#include "support/LampColour.h"

#include <QAccessible>
#include <QImage>
#include <QPixmap>

#include <functional>
#include <map>

namespace {

using testing_support::Lamp;

constexpr int kDb25[] = {IDC_DB25_D7, IDC_DB25_D6, IDC_DB25_D5, IDC_DB25_D4,
                         IDC_DB25_D3, IDC_DB25_D2, IDC_DB25_D1, IDC_DB25_D0};
constexpr int kAlarms[] = {IDC_ALARM_LAMP_0, IDC_ALARM_LAMP_1, IDC_ALARM_LAMP_2,
                           IDC_ALARM_LAMP_3, IDC_ALARM_LAMP_4, IDC_ALARM_LAMP_5};

// Pins D7 to D0 lit as the characters of `bits` say.
std::map<int, Lamp> db25(const char* bits)
{
    std::map<int, Lamp> lamps;
    for (int k = 0; k < 8; ++k)
        lamps[kDb25[k]] = bits[k] == '1' ? Lamp::Green : Lamp::Grey;
    return lamps;
}

std::map<int, Lamp> alarms(const char* flags)
{
    std::map<int, Lamp> lamps;
    for (int i = 0; i < 6; ++i)
        lamps[kAlarms[i]] = flags[i] == '1' ? Lamp::Red : Lamp::Grey;
    return lamps;
}

std::map<int, Lamp> merged(std::map<int, Lamp> a, const std::map<int, Lamp>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

class LampPixels : public LinkFixture
{
public:
    void replyWith(const std::string& body) { reply(body); }
    void tickPoll() { clock.advance(*period(protocol::TIMER_POLL)); }
    void switchEmission() { dlg->OnLaserSwitch(); }

    void expectLamps(const std::map<int, Lamp>& expected)
    {
        const QImage window = dlg->grab().toImage();
        const qreal scale = window.devicePixelRatio();
        for (const auto& [id, seen] : expected) {
            QWidget* lamp = dlg->item(id);
            ASSERT_NE(lamp, nullptr) << id;
            const QRect geometry = lamp->geometry();
            const QRect rect(QPoint(int(geometry.left() * scale), int(geometry.top() * scale)),
                             QSize(int(geometry.width() * scale), int(geometry.height() * scale)));
            EXPECT_EQ(testing_support::lampName(testing_support::lampIn(window, rect)),
                      std::string(testing_support::lampName(seen)))
                << "lamp " << id;
            // Announced as it is shown: a lamp is never "unavailable".
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(lamp);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->state().disabled) << "lamp " << id;
        }
    }
};

struct LampState
{
    const char* name;
    std::function<void(LampPixels&)> step;
    std::map<int, Lamp> expected; // lamps not named keep what the previous row expected
};

TEST_F(LampPixels, EveryLampShowsItsPictureInEveryState)
{
    // Offline, every lamp grey: the start look, with every control that needs a link disabled.
    std::map<int, Lamp> expected =
        merged(merged(db25("00000000"), alarms("000000")), {{IDC_LINK_LAMP, Lamp::Grey},
                                                            {IDC_LASER_ON_LAMP, Lamp::Grey},
                                                            {IDC_LASER_OFF_LAMP, Lamp::Grey},
                                                            {IDC_DB25_MO, Lamp::Grey},
                                                            {IDC_DB25_PA, Lamp::Grey}});
    expectLamps(expected);

    connectAndPoll();
    const LampState states[] = {
        {"connected",
         [](LampPixels&) {},
         {{IDC_LASER_OFF_LAMP, Lamp::Green}, {IDC_LASER_ON_LAMP, Lamp::Grey}}},
        {"DB25 255, link at a reply", [](LampPixels& f) { f.replyWith("12;255"); },
         merged(db25("11111111"), {{IDC_LINK_LAMP, Lamp::Green}})},
        {"DB25 128", [](LampPixels& f) { f.replyWith("12;128"); }, db25("10000000")},
        {"DB25 0", [](LampPixels& f) { f.replyWith("12;0"); }, db25("00000000")},
        {"MO on", [](LampPixels& f) { f.replyWith("14;1"); }, {{IDC_DB25_MO, Lamp::Green}}},
        {"MO off", [](LampPixels& f) { f.replyWith("14;0"); }, {{IDC_DB25_MO, Lamp::Grey}}},
        {"PA on", [](LampPixels& f) { f.replyWith("15;1"); }, {{IDC_DB25_PA, Lamp::Green}}},
        {"PA off", [](LampPixels& f) { f.replyWith("15;0"); }, {{IDC_DB25_PA, Lamp::Grey}}},
        {"alarms raised", [](LampPixels& f) { f.replyWith("18;100001"); }, alarms("100001")},
        {"alarms cleared", [](LampPixels& f) { f.replyWith("18;000000"); }, alarms("000000")},
        {"link at a poll", [](LampPixels& f) { f.tickPoll(); }, {{IDC_LINK_LAMP, Lamp::Grey}}},
        {"link at the next reply",
         [](LampPixels& f) { f.replyWith("13;37"); },
         {{IDC_LINK_LAMP, Lamp::Green}}},
        {"emission on",
         [](LampPixels& f) { f.switchEmission(); },
         {{IDC_LASER_ON_LAMP, Lamp::Green}, {IDC_LASER_OFF_LAMP, Lamp::Grey}}},
        {"emission off",
         [](LampPixels& f) { f.switchEmission(); },
         {{IDC_LASER_ON_LAMP, Lamp::Grey}, {IDC_LASER_OFF_LAMP, Lamp::Green}}},
    };
    for (const LampState& state : states) {
        SCOPED_TRACE(state.name);
        state.step(*this);
        for (const auto& [id, seen] : state.expected)
            expected[id] = seen;
        expectLamps(expected);
    }
}

} // namespace
