// When the port selector lists the machine's ports: not while the window is being set up (the
// listing looks at every tty device and held up the start), but once the window has painted,
// and again each time the list drops down.
#include "config/RememberedChoices.h"
#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "panel/PortList.h"
#include "res/resource.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class PortEnumeration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel::setMachinePortLister([this] {
            ++listings;
            return std::vector<panel::MachinePort>{{"/dev/ttyUSB7", "USB Serial", "FTDI"}};
        });
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
    }
    void TearDown() override
    {
        dlg.reset();
        panel::setMachinePortLister({});
        ASSERT_TRUE(config::forget());
    }

    [[nodiscard]] QComboBox* combo() const { return qobject_cast<QComboBox*>(dlg->item(IDC_PORT)); }
    [[nodiscard]] QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < combo()->count(); ++i)
            texts << combo()->itemText(i);
        return texts;
    }
    // Until the window has painted and the event loop has run what follows.
    void untilListed()
    {
        for (int i = 0; i < 20 && listings == 0; ++i)
            QApplication::processEvents();
    }

    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
    int listings = 0;
};

TEST_F(PortEnumeration, TheMachinesPortsAreListedOnceTheWindowHasPainted)
{
    dlg->create(); // window set-up (OnInitDialog) and show
    EXPECT_EQ(listings, 0) << "the window set-up must not list the machine's ports";
    EXPECT_EQ(items(), (QStringList{"COM1", "COM2", "COM3", "COM4"}));
    EXPECT_EQ(combo()->currentText(), QStringLiteral("COM1"));

    untilListed();
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(items(), (QStringList{"COM1", "COM2", "COM3", "COM4", "/dev/ttyUSB7 (USB Serial, FTDI)"}));
    EXPECT_EQ(combo()->currentText(), QStringLiteral("COM1")) << "the choice stays";

    // Dropping the list down lists again, by the keyboard as by the mouse.
    QTest::keyClick(combo(), Qt::Key_F4);
    EXPECT_EQ(listings, 2);
    combo()->hidePopup();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(listings, 2) << "painting again lists nothing";
}

TEST_F(PortEnumeration, ARememberedMachinePortBecomesItsEntryOnceListed)
{
    config::rememberPort("/dev/ttyUSB7");
    dlg->create();
    // Before the listing, the remembered device stands in the edit field; it opens that device.
    EXPECT_EQ(combo()->currentIndex(), -1);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("/dev/ttyUSB7"));

    untilListed();
    EXPECT_EQ(combo()->currentIndex(), 4);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("/dev/ttyUSB7 (USB Serial, FTDI)"));
}

TEST_F(PortEnumeration, AChoiceMadeBeforeTheListingIsKept)
{
    config::rememberPort("/dev/ttyUSB7");
    dlg->create();
    combo()->setEditText(QStringLiteral("/dev/ttyS9"));
    untilListed();
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(combo()->currentIndex(), -1);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("/dev/ttyS9"));
}

} // namespace
