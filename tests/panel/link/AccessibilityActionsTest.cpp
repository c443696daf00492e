// A screen reader operates the panel through the buttons' accessibility actions. Two panels are
// driven side by side, one by mouse clicks and one by those actions, offline and connected:
// after every operation both must have sent the same frames and show the same states.
#include "panel/CTrelmoDlg.h"
#include "protocol/LinkTimers.h"
#include "res/resource.h"
#include "support/PseudoTerminal.h"

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

namespace {

using panel::CTrelmoDlg;

struct Panel
{
    testing_support::PseudoTerminal pty;
    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<CTrelmoDlg> dlg;
    std::vector<std::string> sent;

    void create()
    {
        dlg = std::make_unique<CTrelmoDlg>(clock, boxes);
        dlg->m_port.setSendObserver([this](std::string_view frame) { sent.emplace_back(frame); });
        dlg->create();
    }

    QAbstractButton* button(int id) const { return qobject_cast<QAbstractButton*>(dlg->item(id)); }

    // What the operator and the laser can tell apart: check states, captions, prompts, boxes.
    [[nodiscard]] std::vector<QString> visibleState() const
    {
        std::vector<QString> state;
        for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>())
            state.push_back(b->objectName() + u'=' + b->text() + (b->isChecked() ? u'1' : u'0'));
        state.push_back(dlg->itemText(IDC_OPERATE_PROMPT));
        state.push_back(dlg->itemText(IDC_FEEDBACK_PROMPT));
        for (const fw::BoxRequest& box : boxes.requests())
            state.push_back(box.text);
        return state;
    }
};

// The buttons an operator can reach (hidden ones take neither clicks nor actions), Connect last.
std::vector<int> reachableButtons(const CTrelmoDlg& dlg)
{
    std::vector<int> ids;
    for (QAbstractButton* b : dlg.findChildren<QAbstractButton*>()) {
        const int id = b->objectName().mid(4).toInt(); // "idc_<id>"
        if (b->isVisibleTo(&dlg) && id != IDC_CONNECT)
            ids.push_back(id);
    }
    ids.push_back(IDC_CONNECT);
    return ids;
}

// The actions a screen reader offers for the button, performed one after the other; a
// disabled button offers none, so the action a reader would try is performed anyway.
void performActions(QAbstractButton* button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QString click = button->isCheckable() ? QAccessibleActionInterface::toggleAction()
                                                : QAccessibleActionInterface::pressAction();
    const QStringList offered = actions->actionNames();
    EXPECT_EQ(offered.contains(click), button->isEnabled()) << offered.join(u',').toStdString();
    actions->doAction(click);
}

class ScreenReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_mouse.pty.isOpen() && m_reader.pty.isOpen());
        // Connect pressed offline fails the same way on both.
        ::setenv("TRELMO_COM1", "/dev/trelmo-no-such-port", 1);
        m_mouse.create();
        m_reader.create();
        QApplication::processEvents();
    }
    void TearDown() override { ::unsetenv("TRELMO_COM1"); }

    void connect(Panel& panel)
    {
        ::setenv("TRELMO_COM1", panel.pty.path().c_str(), 1);
        panel.button(IDC_CONNECT)->click();
        ASSERT_EQ(panel.dlg->m_bPortOpen, 1);
        panel.clock.advance(protocol::kStartDelayMs);
        panel.sent.clear();
    }

    // Operates each button both ways (made usable first when `enable`); returns the ids whose
    // click sent something.
    std::set<int> operateEachButton(bool enable)
    {
        std::set<int> sending;
        for (int id : reachableButtons(*m_mouse.dlg)) {
            SCOPED_TRACE(id);
            for (Panel* panel : {&m_mouse, &m_reader})
                if (enable)
                    panel->dlg->enableItem(id, true); // emission on locks some of them
            m_mouse.sent.clear();
            m_reader.sent.clear();
            QAbstractButton* clicked = m_mouse.button(id);
            // A check box takes the click on its indicator; a push button anywhere.
            const QPoint at = clicked->isCheckable() ? QPoint(clicked->height() / 2, clicked->height() / 2)
                                                     : clicked->rect().center();
            QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, at);
            performActions(m_reader.button(id));
            QApplication::processEvents(); // the action's click runs from the event loop
            EXPECT_EQ(m_reader.sent, m_mouse.sent);
            EXPECT_EQ(m_reader.visibleState(), m_mouse.visibleState());
            if (!m_mouse.sent.empty())
                sending.insert(id);
        }
        return sending;
    }

    Panel m_mouse;
    Panel m_reader;
};

TEST_F(ScreenReader, EveryButtonSendsWhatAClickSendsOfflineAndConnected)
{
    // Offline nothing goes out, and every refusal looks the same both ways.
    EXPECT_TRUE(operateEachButton(false).empty());
    // The last operation pressed Connect on both; connect them afresh on their own lines.
    for (Panel* panel : {&m_mouse, &m_reader}) {
        if (panel->dlg->m_bConnected)
            panel->button(IDC_CONNECT)->click();
        connect(*panel);
    }
    // Every button usable, as after the read-out and the service code.
    const std::set<int> sending = operateEachButton(true);
    for (int id : {IDC_EXT_PRR, IDC_PIN9, IDC_PIN23, IDC_SELECT_ALL, IDC_GUI_POWER, IDC_GUI_PULSE_WIDTH,
                   IDC_GUI_PRR, IDC_GUI_EMISSION, IDC_GUIDE, IDC_CLEAR_ALARMS, IDC_LASER_SWITCH, IDC_CONNECT})
        EXPECT_TRUE(sending.contains(id)) << id << " sent nothing when clicked";
}

} // namespace
