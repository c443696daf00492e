// Window chrome and routing: the event table's 33 entries reached from real widgets, keys the
// panel swallows, the about item, command id 1.
#include "PanelFixture.h"
#include "res/resource.h"
#include "serial/SerialMessages.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The first argument of each routed signal is an index into eventTable, and this returns that
// entry's handler name.
const char* handlerOf(const QSignalSpy& spy, int i)
{
    return panel::CTrelmoDlg::eventTable()[spy.at(i).front().toInt()].handlerName;
}

// The handlers reached, without the paints that showing a widget brings along.
QStringList handlersReached(const QSignalSpy& spy)
{
    QStringList handlers;
    // Keeps routing order, so callers can check which handler was reached first.
    for (int i = 0; i < spy.count(); ++i) {
        const QString handler = QString::fromLatin1(handlerOf(spy, i));
        if (handler != QStringLiteral("OnPaint"))
            handlers << handler;
    }
    return handlers;
}

TEST(PanelEventTable, HasTheThirtyThreeEntriesInOrder)
{
    const char* const handlers[] = {"OnTimer",
                                    "OnSysCommand",
                                    "OnPaint",
                                    "OnQueryDragIcon",
                                    "OnSerialChar",
                                    "OnConnect",
                                    "OnBnClickedUpdateParams",
                                    "OnBnClickedLanguage",
                                    "OnLaserSwitch",
                                    "OnSaveMode",
                                    "OnSelectAll",
                                    "OnChangePower",
                                    "OnGuiPower",
                                    "OnChangePrr",
                                    "OnGuiPrr",
                                    "OnGuiPulseWidth",
                                    "OnGuiEmission",
                                    "OnChangeSn",
                                    "OnChangePulseWidth",
                                    "OnChangeDefSimmer",
                                    "OnChangeDefPulse",
                                    "OnChangeDefPrr",
                                    "OnClickExtPrr",
                                    "OnClickClearAlarms",
                                    "OnOK",
                                    "OnEnChangeAccessCode",
                                    "OnChangeSlope",
                                    "OnChangeIntercept",
                                    "OnClickPin9",
                                    "OnClickPin23",
                                    "OnChangeFanL",
                                    "OnChangeFanH",
                                    "OnClickGuide"};
    const auto table = panel::CTrelmoDlg::eventTable();
    // Sizes are compared first, so handlers[i] in the loop stays inside the 33 names.
    ASSERT_EQ(table.size(), std::size(handlers));
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_STREQ(table[i].handlerName, handlers[i]) << i;
}

// Each control notification reaches its entry when the real widget acts.
TEST_F(PanelFixture, ControlNotificationsReachTheirHandlers)
{
    // A control id, whether it is clicked or typed into, and the handler it must reach first.
    struct Case
    {
        int id;
        bool click; // otherwise an edit's text change
        const char* handler;
    };
    const Case cases[] = {
        {1005, true, "OnConnect"},
        {1055, true, "OnBnClickedUpdateParams"},
        {1141, true, "OnLaserSwitch"},
        {1001, true, "OnSaveMode"},
        {1170, true, "OnSelectAll"},
        {1015, false, "OnChangePower"},
        {1008, true, "OnGuiPower"},
        {1016, false, "OnChangePrr"},
        {1002, true, "OnGuiPrr"},
        {1032, true, "OnGuiPulseWidth"},
        {1006, true, "OnGuiEmission"},
        {1051, false, "OnChangeSn"},
        {1017, false, "OnChangePulseWidth"},
        {1056, false, "OnChangeDefSimmer"},
        {1054, false, "OnChangeDefPulse"},
        {1058, false, "OnChangeDefPrr"},
        {1019, true, "OnClickExtPrr"},
        {1174, true, "OnClickClearAlarms"},
        {1, true, "OnOK"},
        {1088, false, "OnEnChangeAccessCode"},
        {1209, false, "OnChangeSlope"},
        {1212, false, "OnChangeIntercept"},
        {1025, true, "OnClickPin9"},
        {1023, true, "OnClickPin23"},
        {1095, false, "OnChangeFanL"},
        {1094, false, "OnChangeFanH"},
        {1142, true, "OnClickGuide"},
        {1010, true, "OnBnClickedLanguage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        QWidget* w = dlg->item(c.id);
        ASSERT_NE(w, nullptr);
        // Enabled and shown first, so the simulated click or keys can reach it.
        w->setEnabled(true);
        w->show();
        // A new spy for each case records only that case's routing.
        QSignalSpy routed(dlg.get(), &fw::Dialog::routed);
        if (c.click) // near the left edge: a check box takes clicks on its box and caption only
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        else { // typed over the whole text, so that a full edit changes too
            // Selecting all first means typing 1 replaces the text, so it changes even when the
            // edit is full.
            qobject_cast<QLineEdit*>(w)->selectAll();
            QTest::keyClicks(w, QStringLiteral("1"));
        }
        const QStringList reached = handlersReached(routed);
        ASSERT_FALSE(reached.isEmpty());
        // Only the first handler reached is compared.
        EXPECT_EQ(reached.front(), QString::fromLatin1(c.handler)); // a handler may go on to others
    }
}

TEST_F(PanelFixture, MessagesTicksAndPaintingReachTheirHandlers)
{
    QSignalSpy routed(dlg.get(), &fw::Dialog::routed);
    // A serial character message, a tick of timer 5 after 1200 virtual ms, and a synchronous
    // repaint each reach one handler.
    dlg->onMessage(serial::WM_SERIAL_CHAR, '$', 1);
    clock.setTimer(dlg.get(), 5, 1200);
    clock.advance(1200);
    dlg->repaint();
    // Dispatching QueryDragIcon returns IDR_MAINFRAME.
    EXPECT_EQ(dlg->dispatch(fw::Event{fw::EventKind::QueryDragIcon}), IDR_MAINFRAME);
    dlg->dispatch(fw::Event{fw::EventKind::SysCommand, static_cast<int>(fw::kSysCommandRestore)});
    QStringList seen;
    for (int i = 0; i < routed.count(); ++i)
        seen << QString::fromLatin1(handlerOf(routed, i));
    // Checked with contains, not by order; paints are not filtered here because OnPaint is one of
    // the expected handlers.
    for (const char* handler : {"OnSerialChar", "OnTimer", "OnPaint", "OnQueryDragIcon", "OnSysCommand"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(handler))) << handler;
}

TEST_F(PanelFixture, OtherSerialNotificationsAreIgnored)
{
    QSignalSpy routed(dlg.get(), &fw::Dialog::routed);
    for (unsigned message : {serial::WM_SERIAL_BREAK, serial::WM_SERIAL_CTS, serial::WM_SERIAL_ERR,
                             serial::WM_SERIAL_RING, serial::WM_SERIAL_FLAGCHAR, serial::WM_SERIAL_SENT})
        EXPECT_EQ(dlg->onMessage(message, 0, 1), 0);
    EXPECT_TRUE(handlersReached(routed).isEmpty());
}

TEST_F(PanelFixture, EscapeAndEnterAreSwallowedEverywhere)
{
    // Enables the panel's controls before the keys are sent.
    dlg->EnableAfterInit();
    QLineEdit* defPrr = edit(IDC_DEF_PRR);
    QSignalSpy routed(dlg.get(), &fw::Dialog::routed);
    QSignalSpy finished(dlg.get(), &QDialog::finished);
    // Escape, Return and Enter go to an edit, the port selector, Connect and the panel itself.
    for (QWidget* target : {static_cast<QWidget*>(defPrr), dlg->item(IDC_PORT), dlg->item(IDC_CONNECT),
                            static_cast<QWidget*>(dlg.get())}) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(target, key);
    }
    EXPECT_TRUE(dlg->isVisible());
    // A QDialog would close on Escape or accept on Enter; finished never being emitted shows that
    // the panel swallowed them.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(handlersReached(routed).isEmpty());
    // Def_PRR keeps the text it holds in this fixture after EnableAfterInit.
    EXPECT_EQ(defPrr->text(), QStringLiteral("40"));
    // Other keys still reach the edit.
    QTest::keyClick(defPrr, Qt::Key_Backspace);
    // Backspace turns "40" into "4", so the edit still receives ordinary keys.
    EXPECT_EQ(defPrr->text(), QStringLiteral("4"));
}

TEST_F(PanelFixture, CommandIdOneDoesNothing)
{
    QSignalSpy finished(dlg.get(), &QDialog::finished);
    // Command id 1 is dispatched directly, because its button is hidden and disabled and so cannot
    // be clicked.
    dlg->dispatch(fw::Event{fw::EventKind::Clicked, IDOK});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(finished.count(), 0);
    auto* exitButton = qobject_cast<QAbstractButton*>(dlg->item(IDOK));
    EXPECT_TRUE(exitButton->isHidden());
    EXPECT_FALSE(exitButton->isEnabled());
}

// Runs `open` and reports the title and texts of the modal window it opened (closed by OK).
struct SeenModal
{
    // The modal's window title.
    QString title;
    // The text of every label and button in the modal.
    QStringList texts;
    QStringList pictureNames; // accessible names of the pictures
};

SeenModal runAndCloseModal(const std::function<void()>& open)
{
    SeenModal seen;
    // Posted before open, so it runs once the modal's own event loop spins. It inspects the active
    // modal window and clicks its 确定 button to end that loop. If no modal is active when it fires,
    // it returns and seen stays empty, so an empty title means no box opened.
    QTimer::singleShot(0, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen.title = modal->windowTitle();
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            seen.texts << label->text();
            if (!label->pixmap().isNull())
                seen.pictureNames << label->accessibleName();
        }
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
            seen.texts << button->text();
            // The closing button is matched by its Chinese caption, so only boxes shown in Chinese
            // are closed this way.
            if (button->text() == QStringLiteral("确定"))
                button->click();
        }
    });
    // For a modal, open returns only after the posted job has filled seen and closed the box.
    open();
    return seen;
}

TEST_F(PanelFixture, SystemCommandsSixteenToThirtyOneOpenTheAboutBox)
{
    // Ids 16, 17 and 31 open the about box, while 15, 32 and 48 below do not.
    for (unsigned id : {16u, 17u, 31u}) {
        const SeenModal seen = runAndCloseModal([&] {
            dlg->dispatch(fw::Event{fw::EventKind::SysCommand, static_cast<int>(id)});
        });
        EXPECT_EQ(seen.title, QStringLiteral("关于 Trelmo")) << id;
        EXPECT_TRUE(seen.texts.contains(QStringLiteral("Trelmo 1.0 版"))) << id;
        EXPECT_TRUE(seen.texts.contains(QStringLiteral("确定"))) << id;
    }
    for (unsigned id : {15u, 32u, 48u}) {
        const SeenModal seen = runAndCloseModal([&] {
            dlg->dispatch(fw::Event{fw::EventKind::SysCommand, static_cast<int>(id)});
        });
        EXPECT_TRUE(seen.title.isEmpty()) << id;
    }
}

TEST_F(PanelFixture, SystemMenuEndsWithSeparatorAndTheAboutItem)
{
    QMenu* menu = dlg->systemMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    // At least two actions, so the second-to-last index is valid.
    ASSERT_GE(actions.size(), 2);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    QAction* about = actions.back();
    EXPECT_EQ(about->text(), QStringLiteral("关于 QVR_LASER (&A)..."));
    // Triggering the item runs the same about box, found by its title.
    const SeenModal seen = runAndCloseModal([&] { about->trigger(); });
    EXPECT_EQ(seen.title, QStringLiteral("关于 Trelmo"));
    EXPECT_TRUE(dlg->isVisible()); // closing the about box leaves the panel open
}

TEST_F(PanelFixture, FOneOpensTheAboutBoxWithItsIconNamed)
{
    // The focus is put inside the power edit, and F1 sent there still opens the about box.
    dlg->focusItem(IDC_POWER); // from anywhere in the panel, also inside an edit
    const SeenModal seen = runAndCloseModal([&] { QTest::keyClick(dlg->item(IDC_POWER), Qt::Key_F1); });
    EXPECT_EQ(seen.title, QStringLiteral("关于 Trelmo"));
    // Exactly one picture label, and it carries the name Trelmo.
    EXPECT_EQ(seen.pictureNames, QStringList{QStringLiteral("Trelmo")});
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(PanelFixture, BoxesShowTheirButtonsInTheLanguageShown)
{
    for (const bool english : {false, true}) {
        if (english)
            dlg->OnBnClickedLanguage();
        // boxes records the fixture's message-box requests. It is cleared on each pass, so
        // requests()[0] is this pass's box.
        boxes.clear();
        dlg->messageBox(QStringLiteral("x"), fw::BoxButtons::RetryCancel, fw::BoxIcon::None);
        ASSERT_EQ(boxes.count(), 1u);
        const fw::BoxButtonTexts texts = boxes.requests()[0].buttonTexts;
        EXPECT_EQ(texts.ok, english ? QStringLiteral("OK") : QStringLiteral("确定"));
        EXPECT_EQ(texts.retry, english ? QStringLiteral("Retry") : QStringLiteral("重试"));
        EXPECT_EQ(texts.cancel, english ? QStringLiteral("Cancel") : QStringLiteral("取消"));
        // The port's own error box follows the same language.
        dlg->m_port.setMessageBoxes(boxes);
        dlg->m_port.ReportApiError("SetCommMask()");
        EXPECT_EQ(boxes.requests().back().buttonTexts.ok, texts.ok);
    }
}

// A termination signal while a box is open: the box is answered as Esc would (Cancel), then
// the panel closes; nothing waits for the operator.
TEST(PanelClose, ARequestToCloseAnswersTheOpenBoxFirst)
{
    fw::VirtualClock clock;
    // Virtual time, but message boxes that really show and run their own loops.
    panel::CTrelmoDlg dlg(clock, fw::systemMessageBoxes()); // real boxes, with their own event loops
    dlg.create();
    // Posted before messageBox, so the close request arrives while the box's loop is running. The
    // box must then answer Cancel and return.
    QTimer::singleShot(0, &dlg, [&dlg] { dlg.CloseOnRequest(); });
    const fw::BoxAnswer answer =
        dlg.messageBox(QStringLiteral("Retry?"), fw::BoxButtons::RetryCancel, fw::BoxIcon::None);
    EXPECT_EQ(answer, fw::BoxAnswer::Cancel);
    // Waits up to 5 s for the panel to hide once the box has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); }, 5000));
}

TEST_F(PanelFixture, WindowShowsTheApplicationIconOnceItHasPainted)
{
    // The icon only appears after painting, so the test waits up to 5 s for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->windowIcon().isNull(); }, 5000));
    // The drag icon is the one with id IDR_MAINFRAME.
    EXPECT_EQ(dlg->OnQueryDragIcon().id, IDR_MAINFRAME);
}

} // namespace

namespace {

// The framework gives the focus to the first control that takes it: the port selector; Tab
// moves on to Connect (the headless run script relies on both).
TEST_F(PanelFixture, FocusStartsAtThePortSelectorAndTabReachesConnect)
{
    QWidget* port = dlg->item(IDC_PORT);
    // Focus is checked only after the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    QWidget* focused = dlg->focusWidget();
    ASSERT_NE(focused, nullptr);
    // The focus may sit in the selector's inner edit, a child of the port control.
    EXPECT_TRUE(focused == port || port->isAncestorOf(focused));
    QTest::keyClick(focused, Qt::Key_Tab);
    // A single Tab moves straight on to Connect.
    EXPECT_EQ(dlg->focusWidget(), dlg->item(IDC_CONNECT));
}

} // namespace
