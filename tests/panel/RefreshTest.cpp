// Status refreshes repeat most of what the panel already shows, twice a second. What they repeat
// must not be drawn again, and must not disturb an operator typing in an edit.
#include "PanelFixture.h"
#include "res/resource.h"

#include <QEvent>
#include <QSet>

namespace {

// Records which of the panel's widgets were painted.
class PaintRecorder final : public QObject
{
public:
    explicit PaintRecorder(QWidget& top)
    {
        top.installEventFilter(this);
        for (QWidget* child : top.findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched);
        return false;
    }
    QSet<QObject*> painted;
};

class RefreshFixture : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        dlg->show();
        showStatus();
        QApplication::processEvents();
    }

    // One status refresh as the read-out of a chain leaves it: lamps and value fields.
    void showStatus()
    {
        dlg->ShowDb25Pins(0b10100101);
        dlg->ShowAlarmFlags("1,0,0,0,0,1");
        dlg->setItemText(IDC_LIVE_BOARD_TEMP, QStringLiteral("28"));
    }

    // Paints the recorder sees while the posted updates are drawn.
    QSet<QObject*> paintsAfter(const std::function<void()>& change)
    {
        PaintRecorder recorder(*dlg);
        change();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QApplication::processEvents();
        return recorder.painted;
    }
};

TEST_F(RefreshFixture, ARefreshThatRepeatsTheShownStatusDrawsNothing)
{
    EXPECT_TRUE(paintsAfter([&] { showStatus(); }).isEmpty());
}

TEST_F(RefreshFixture, AChangedLampOrValueIsDrawnAgain)
{
    const QSet<QObject*> lamp = paintsAfter([&] { dlg->ShowDb25Pins(0b10100100); });
    EXPECT_TRUE(lamp.contains(dlg->item(IDC_DB25_D0)));
    EXPECT_EQ(dlg->m_iconDb25[0].iconId(), IDI_GRAY);

    const QSet<QObject*> value =
        paintsAfter([&] { dlg->setItemText(IDC_LIVE_BOARD_TEMP, QStringLiteral("29")); });
    EXPECT_TRUE(value.contains(dlg->item(IDC_LIVE_BOARD_TEMP)));
}

TEST_F(RefreshFixture, RepeatedTextLeavesTheOperatorsCursorAndSelection)
{
    QLineEdit* power = edit(IDC_POWER);
    ASSERT_NE(power, nullptr);
    dlg->setItemText(IDC_POWER, QStringLiteral("45"));
    power->setCursorPosition(1);
    dlg->setItemText(IDC_POWER, QStringLiteral("45"));
    EXPECT_EQ(power->cursorPosition(), 1);

    power->selectAll();
    dlg->setItemText(IDC_POWER, QStringLiteral("45"));
    EXPECT_EQ(power->selectedText(), QStringLiteral("45"));

    dlg->setItemText(IDC_POWER, QStringLiteral("46")); // a new value replaces the text as before
    EXPECT_EQ(power->text(), QStringLiteral("46"));
}

} // namespace
