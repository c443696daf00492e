// What a screen reader can rely on, on the real window: an action returns at once and does
// what one click does, a control no mouse can reach is neither in the tree nor acts, and a text
// cut on the screen is whole in its tooltip and description. (The change notices are in
// AnnouncementsTest.cpp, which switches Qt's accessibility on to listen to its events.)
#include "LinkFixture.h"

#include "protocol/SysParamBlock.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QElapsedTimer>
#include <QLabel>

#include <utility>
#include <vector>

namespace {

class AssistiveTechnology : public LinkFixture
{
protected:
    void SetUp() override
    {
        QAccessible::setActive(true);
        LinkFixture::SetUp();
    }

    [[nodiscard]] QString description(int id) const
    {
        return QAccessible::queryAccessibleInterface(dlg->item(id))->text(QAccessible::Description);
    }

    // The read-out of a connect, with the firmware's reply as given.
    void readOut(const std::string& firmwareBody)
    {
        protocol::SysParamValues values{};
        reply("88;" + protocol::formatSysParamBlock(values).value());
        for (const char* body : {"10;SN-1", "", "19;000000000000", "21;030", "22;255", "23;4000", "24;100",
                                 "25;1", "36;0", "41;12", "42;7", "26;15"})
            reply(*body ? std::string(body) : firmwareBody);
    }
};

TEST_F(AssistiveTechnology, ConnectActionReturnsAtOnceAndTheBoxFollowsFromOneClick)
{
    qputenv("TRELMO_COM1", "/dev/trelmo-no-such-port");
    QAccessibleInterface* connect = QAccessible::queryAccessibleInterface(dlg->item(IDC_CONNECT));
    ASSERT_NE(connect, nullptr);
    ASSERT_NE(connect->actionInterface(), nullptr);

    QElapsedTimer took;
    took.start();
    connect->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_LT(took.elapsed(), 100);
    // The box of the failed open has not held the call: it comes from the event loop.
    EXPECT_EQ(boxes.count(), 0u);

    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(boxes.count(), 1u); // one click, one box
    EXPECT_TRUE(boxes.requests()[0].text.contains(QStringLiteral("/dev/trelmo-no-such-port")));
    EXPECT_EQ(dlg->m_bPortOpen, 0);
}

TEST_F(AssistiveTechnology, HiddenControlsAreNotInTheTreeAndTakeNoAction)
{
    connectAndPoll();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dlg.get());
    std::vector<QObject*> reachable;
    for (int i = 0; i < window->childCount(); ++i)
        reachable.push_back(window->child(i)->object());
    const auto inTree = [&](int id) {
        return std::find(reachable.begin(), reachable.end(), dlg->item(id)) != reachable.end();
    };
    EXPECT_TRUE(inTree(IDC_CONNECT));
    EXPECT_TRUE(inTree(IDC_GUI_PRR));
    EXPECT_FALSE(inTree(IDC_SAVE_MODE)) << "the hidden save button";
    EXPECT_FALSE(inTree(IDOK)) << "the hidden exit button";
    for (int i = 0; i < window->childCount(); ++i)
        EXPECT_EQ(window->indexOfChild(window->child(i)), i);

    // A reader that kept the button from before still cannot press it.
    dlg->enableItem(IDC_SAVE_MODE, true);
    QAccessibleInterface* save = QAccessible::queryAccessibleInterface(dlg->item(IDC_SAVE_MODE));
    ASSERT_NE(save->actionInterface(), nullptr);
    EXPECT_FALSE(save->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    save->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    for (const std::string& frame : sent)
        EXPECT_NE(frame.rfind("$31;", 0), 0u) << frame;
    EXPECT_EQ(dlg->m_bUserCommand, 0);
}

TEST_F(AssistiveTechnology, AFirmwareTextCutOnTheScreenIsWholeInItsTooltipAndDescription)
{
    const QString whole = QStringLiteral("11;TRELMO-FW V3.14.159 build 2026-12-01 channel 2");
    connect();
    readOut(whole.toStdString());
    ASSERT_EQ(text(IDC_FEEDBACK_PROMPT), QStringLiteral("GUI初始化完成"));
    auto* firmware = qobject_cast<QLabel*>(dlg->item(IDC_FIRMWARE));
    ASSERT_NE(firmware, nullptr);
    ASSERT_GT(firmware->fontMetrics().horizontalAdvance(whole), firmware->contentsRect().width())
        << "the text must be too long for its field";
    EXPECT_EQ(firmware->toolTip(), whole);
    EXPECT_EQ(description(IDC_FIRMWARE), whole);
}

} // namespace
