// While the laser emits, a poll enables the mode, default and pin boxes again; a click on one
// is refused by the laser ("E"). The box must then show what it showed before the click (the
// laser's state), not the click's, and a control its box enables follows back; also on the
// first click after a connect, before the laser has told the box's state (PIN9 and PIN23 are
// never read out).
#include "LinkFixture.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

namespace {

struct RefusedCase
{
    const char* name;
    int box;
    const char* laserState;                  // the reply that tells the box's state before the
                                             // click; none: the first click after the connect
    const char* refusal;                     // the laser's answer to the click
    std::vector<std::pair<int, int>> checks; // boxes and the state each must show afterwards
    int control = 0;                         // a control the box enables, and its state after
    bool controlEnabled = false;
    bool byAccessibility = false; // the click comes from a screen reader's "Toggle" action
};

class RefusedCheckBoxes : public LinkFixture, public testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedCheckBoxes, ShowTheLasersStateAgainAfterTheRefusal)
{
    const RefusedCase& c = GetParam();
    connectAndPoll();
    reply("26;9"); // the laser's control mode: power and emission by the panel
    if (c.laserState)
        reply(c.laserState);
    click(IDC_LASER_SWITCH);
    reply("30;1");
    ASSERT_EQ(dlg->m_bLaserOn, 1);
    reply("15;0"); // PA off: the poll enables the boxes again
    ASSERT_TRUE(dlg->isItemEnabled(c.box));

    auto* box = qobject_cast<QAbstractButton*>(dlg->item(c.box));
    const bool before = box->isChecked();
    sent.clear();
    if (c.byAccessibility) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        ASSERT_TRUE(testing_support::waitFor([&] { return box->isChecked() != before; }));
    } else {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->height() / 2, box->height() / 2));
    }
    ASSERT_NE(box->isChecked(), before);
    ASSERT_FALSE(sent.empty()) << "the click sent nothing";

    boxes.clear();
    reply(c.refusal);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("请不要在开光时进行参数设置"));
    EXPECT_EQ(box->isChecked(), before);
    for (const auto& [id, checked] : c.checks)
        EXPECT_EQ(dlg->checkState(id), checked) << id;
    if (c.control != 0) {
        EXPECT_EQ(dlg->isItemEnabled(c.control), c.controlEnabled) << c.control;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RefusedCheckBoxes,
    testing::Values(
        // The power box was ticked (mode 9): its edit is usable again, emission does not lock it.
        RefusedCase{"GuiPower", IDC_GUI_POWER, "26;9", "31;E", {{IDC_GUI_POWER, 1}}, IDC_POWER, true},
        // The repetition-rate box was not: its edit stays locked, by the box and by emission.
        RefusedCase{"GuiPrr", IDC_GUI_PRR, "26;9", "31;E", {{IDC_GUI_PRR, 0}}, IDC_PRR, false},
        RefusedCase{"SelectAll",
                    IDC_SELECT_ALL,
                    "26;9",
                    "31;E",
                    {{IDC_SELECT_ALL, 0},
                     {IDC_GUI_POWER, 1},
                     {IDC_GUI_PRR, 0},
                     {IDC_GUI_PULSE_WIDTH, 0},
                     {IDC_GUI_EMISSION, 1}},
                    IDC_PULSE_WIDTH,
                    false},
        RefusedCase{"ExternalPrr", IDC_EXT_PRR, "25;1", "32;E", {{IDC_EXT_PRR, 1}}},
        RefusedCase{"Pin9", IDC_PIN9, "50;0", "52;E", {{IDC_PIN9, 0}}},
        RefusedCase{"Pin23", IDC_PIN23, "51;1", "53;E", {{IDC_PIN23, 1}}},
        // A fresh connect: the laser has not told the pins' states, the boxes show them clear.
        RefusedCase{"Pin9FirstClick", IDC_PIN9, nullptr, "52;E", {{IDC_PIN9, 0}}},
        RefusedCase{"Pin23FirstClick", IDC_PIN23, nullptr, "53;E", {{IDC_PIN23, 0}}},
        RefusedCase{"Pin9FirstToggle", IDC_PIN9, nullptr, "52;E01", {{IDC_PIN9, 0}}, 0, false, true},
        RefusedCase{"Pin23FirstToggle", IDC_PIN23, nullptr, "53;E01", {{IDC_PIN23, 0}}, 0, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
