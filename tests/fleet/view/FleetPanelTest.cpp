// The fleet window from the panel: the system-menu entry "机群" / "Fleet" opens it, it follows
// the panel's language switch, and a broker URL that cannot be used is said in a box.
#include "app/FleetLauncher.h"

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "panel/ReceiverState.h"
#include "res/resource.h"

#include "fleet/view/BrokerProcess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

class FleetPanelTest : public ::testing::Test
{
protected:
    void open(const QString& url)
    {
        receiver::resetState();
        dlg = std::make_unique<CTrelmoDlg>(clock, boxes);
        launcher = std::make_unique<app::FleetLauncher>(dlg.get(), boxes, url, clock);
        dlg->SetFleet(launcher.get());
        dlg->create();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        launcher.reset();
        dlg.reset();
    }

    QAction* fleetItem() const
    {
        for (QAction* action : dlg->systemMenu()->actions())
            if (!action->isSeparator() && action->data().toUInt() == ID_FLEET_ITEM)
                return action;
        return nullptr;
    }
    void switchLanguage() { qobject_cast<QAbstractButton*>(dlg->item(IDC_LANGUAGE))->click(); }

    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    testing_support::BrokerProcess broker; // a free port where no broker runs
    std::unique_ptr<CTrelmoDlg> dlg;
    std::unique_ptr<app::FleetLauncher> launcher;
};

TEST_F(FleetPanelTest, SystemMenuEntryOpensTheFleetWindowWhichFollowsTheLanguage)
{
    open(QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port()));
    QAction* item = fleetItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("机群"));
    EXPECT_EQ(launcher->window(), nullptr);

    item->trigger();
    fleet::FleetWindow* window = launcher->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trelmo 机群"));

    switchLanguage();
    EXPECT_EQ(fleetItem()->text(), QStringLiteral("Fleet"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trelmo fleet"));
    switchLanguage();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trelmo 机群"));

    // A second pick shows the same window again.
    window->close();
    QApplication::processEvents();
    fleetItem()->trigger();
    ASSERT_NE(launcher->window(), nullptr);
    EXPECT_TRUE(launcher->window()->isVisible());
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(FleetPanelTest, ABrokerUrlThatCannotBeUsedIsSaidInABox)
{
    for (const char* url : {"http://broker", "mqtt://", "mqtt://user@broker", "mqtt://broker/path"}) {
        SCOPED_TRACE(url);
        open(QString::fromLatin1(url));
        boxes.clear();
        fleetItem()->trigger();
        EXPECT_EQ(launcher->window(), nullptr);
        ASSERT_EQ(boxes.count(), 1u);
        const QString text = boxes.requests().back().text;
        EXPECT_TRUE(text.contains(QLatin1String(url))) << text.toStdString();
    }
}

} // namespace
