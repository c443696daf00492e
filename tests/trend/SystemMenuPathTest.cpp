// The system menu's commands without the menu: the popup is not on the accessibility bus, so
// each entry is reached by its key (listed in the menu and the about box) and as an action of
// the panel's accessible window, both read from the menu itself. Its standard entries follow
// the language.
#include "trend/ServiceRecord.h"
#include "trend/TrendWindow.h"

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each test gets a freshly created panel with a service record attached. The record's file chooser
// is replaced, so a request for a file is only counted in chooserTitles and no dialog is shown.
class SystemMenuPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Accessibility is switched on before the panel exists, so the panel is created with it
        // already active.
        QAccessible::setActive(true);
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        record = std::make_unique<trend::ServiceRecord>(dlg.get(), boxes);
        // Trend windows opened through the record come from this factory. The key and action tests
        // read the window back through record->trendWindow().
        record->setTrendViewFactory(trend::linkedTrendWindows());
        record->setFileChooser([this](QWidget*, const QString& title, const QString&) {
            chooserTitles.append(title);
            return QString(); // the operator cancels: nothing is recorded
        });
        // The record is attached before create(), so the panel is built with it in place.
        // Activating the panel and turning the event loop lets the key clicks that follow reach
        // it.
        dlg->SetServiceRecord(record.get());
        dlg->create();
        QApplication::setActiveWindow(dlg.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The record was handed the panel's pointer, so it is destroyed first, while that panel
        // still exists.
        record.reset();
        dlg.reset();
    }

    QAccessibleActionInterface* windowActions() const
    {
        // Null when the panel has no accessible interface or that interface offers no actions.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dlg.get());
        return window ? window->actionInterface() : nullptr;
    }

    // Runs `open`, then reads the texts of the modal box it opened and closes the box.
    QStringList textsOfModal(const std::function<void()>& open)
    {
        // The zero-delay timer fires only once an event loop turns. A modal box opened by open()
        // runs its own loop, so the lambda reads the box while open() is still inside it, the
        // title first and then each label's text. Clicking 确定 ends that loop and lets open()
        // return. If no modal widget is active when the timer fires, nothing is read and the list
        // comes back empty.
        QStringList texts;
        QTimer::singleShot(0, [&texts] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            texts << modal->windowTitle();
            for (QLabel* label : modal->findChildren<QLabel*>())
                texts << label->text();
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                if (button->text() == QStringLiteral("确定"))
                    button->click();
        });
        open();
        return texts;
    }

    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
    std::unique_ptr<trend::ServiceRecord> record;
    QStringList chooserTitles;
};

TEST_F(SystemMenuPath, KeysRunTheEntriesFromAnywhereInThePanel)
{
    // Focus sits in the power edit, so the shortcut has to work even where an edit takes keys.
    dlg->focusItem(IDC_POWER); // also from inside an edit
    QTest::keyClick(dlg->item(IDC_POWER), Qt::Key_T, Qt::ControlModifier);
    ASSERT_NE(record->trendWindow(), nullptr);
    EXPECT_TRUE(record->trendWindow()->isVisible());

    // The trend window just shown may have taken activation, so the panel is made active again
    // before the next key.
    QApplication::setActiveWindow(dlg.get());
    QTest::keyClick(dlg->item(IDC_POWER), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(chooserTitles.size(), 1); // "Record status…" asks for its file

    QApplication::setActiveWindow(dlg.get());
    const QStringList about = textsOfModal([&] { QTest::keyClick(dlg->item(IDC_POWER), Qt::Key_F1); });
    ASSERT_FALSE(about.isEmpty());
    EXPECT_EQ(about.front(), QStringLiteral("关于 Trelmo"));
}

TEST_F(SystemMenuPath, TheAboutBoxListsEveryKeyOfTheMenuInTheLanguageShown)
{
    // The first pass reads the box in the starting language. The panel's language is then toggled
    // once and the same box is read again. The F1 entry's text is the same in both lists.
    for (const bool english : {false, true}) {
        if (english)
            dlg->OnBnClickedLanguage();
        // The about entry is run as a system command event, as the menu sends it. All texts are
        // joined into one string, so a line is found wherever the box shows it.
        const QString keys =
            textsOfModal([&] {
                dlg->dispatch(fw::Event{fw::EventKind::SysCommand, static_cast<int>(ID_ABOUT_ITEM)});
            }).join(u'\n');
        const QStringList lines =
            english ? QStringList{QStringLiteral("Ctrl+R  Record status…"), QStringLiteral("Ctrl+T  Trend"),
                                  QStringLiteral("F1  关于 QVR_LASER (A)...")}
                    : QStringList{QStringLiteral("Ctrl+R  记录状态…"), QStringLiteral("Ctrl+T  趋势图"),
                                  QStringLiteral("F1  关于 QVR_LASER (A)...")};
        for (const QString& line : lines)
            EXPECT_TRUE(keys.contains(line)) << keys.toStdString() << "\nlacks: " << line.toStdString();
    }
}

TEST_F(SystemMenuPath, EveryEntryIsAnActionOfTheAccessibleWindowAlsoOneAddedLater)
{
    QAccessibleActionInterface* actions = windowActions();
    ASSERT_NE(actions, nullptr);
    // Action names are the menu texts without their & mnemonic: the menu's 最小化(&N) is offered as
    // 最小化(N).
    QStringList names = actions->actionNames();
    for (const char* entry : {"最小化(N)", "关闭(C)", "记录状态…", "趋势图", "关于 QVR_LASER (A)..."})
        EXPECT_TRUE(names.contains(QString::fromUtf8(entry)))
            << names.join(u',').toStdString() << " lacks " << entry;
    // An action's key binding is the key listed for that entry.
    EXPECT_EQ(actions->keyBindingsForAction(QStringLiteral("趋势图")), QStringList{QStringLiteral("Ctrl+T")});

    // The action returns at once; the entry runs from the event loop.
    QElapsedTimer took;
    took.start();
    // doAction only queues the entry. It must return within 100 ms with no trend window yet, and
    // the window appears once the event loop has run.
    actions->doAction(QStringLiteral("趋势图"));
    EXPECT_LT(took.elapsed(), 100);
    EXPECT_EQ(record->trendWindow(), nullptr);
    QApplication::processEvents();
    ASSERT_NE(record->trendWindow(), nullptr);
    EXPECT_TRUE(record->trendWindow()->isVisible());

    // An entry appended after start-up is offered as well.
    dlg->appendSystemMenuItem(0x0040, QStringLiteral("Fleet"));
    // The names are read again after the append, so a list fixed at start-up would lack the new
    // entry.
    names = actions->actionNames();
    EXPECT_TRUE(names.contains(QStringLiteral("Fleet"))) << names.join(u',').toStdString();
}

TEST_F(SystemMenuPath, StandardEntriesFollowTheLanguage)
{
    // Separators carry no text, so they are left out of the list of entry texts.
    const auto texts = [this] {
        QStringList shown;
        for (const QAction* action : dlg->systemMenu()->actions())
            if (!action->isSeparator())
                shown << action->text();
        return shown;
    };
    EXPECT_TRUE(texts().contains(QStringLiteral("最小化(&N)")));
    dlg->OnBnClickedLanguage();
    const QStringList english = texts();
    EXPECT_TRUE(english.contains(QStringLiteral("Mi&nimize"))) << english.join(u',').toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("&Close"))) << english.join(u',').toStdString();
    EXPECT_FALSE(english.contains(QStringLiteral("最小化(&N)")));
    EXPECT_FALSE(english.contains(QStringLiteral("关闭(&C)")));
    // In English too the & is dropped: Mi&nimize is offered as Minimize.
    const QStringList names = windowActions()->actionNames();
    EXPECT_TRUE(names.contains(QStringLiteral("Minimize")) && names.contains(QStringLiteral("Close")))
        << names.join(u',').toStdString();
}

} // namespace
