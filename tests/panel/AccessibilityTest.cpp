// The panel through the platform's accessibility interface: every control without a caption
// has a name in the language shown, lamps describe their state, value fields expose their
// text, and controls can be found by name and operated.
#include "PanelFixture.h"
#include "res/resource.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

namespace {

class AccessibilityFixture : public PanelFixture
{
protected:
    void SetUp() override
    {
        QAccessible::setActive(true);
        PanelFixture::SetUp();
    }

    // The accessible child of the panel with this name, searched the way a screen reader
    // walks the tree.
    QAccessibleInterface* find(const QString& name, QAccessible::Role role) const
    {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(dlg.get());
        for (int i = 0; i < root->childCount(); ++i) {
            QAccessibleInterface* child = root->child(i);
            if (child && child->role() == role && child->text(QAccessible::Name) == name)
                return child;
        }
        return nullptr;
    }
};

struct NamedControl
{
    int id;
    QAccessible::Role role;
    const char* zh;
    const char* en;
};

const NamedControl kNamed[] = {
    {IDC_POWER, QAccessible::EditableText, "功率", "Power"},
    {IDC_PRR, QAccessible::EditableText, "频率", "PRR"},
    {IDC_PULSE_WIDTH, QAccessible::EditableText, "脉宽", "Pulse"},
    {IDC_DEF_SIMMER, QAccessible::EditableText, "默认SIMMER", "Def_simmer"},
    {IDC_ACCESS_CODE, QAccessible::EditableText, "密码", "PW"},
    {IDC_SN, QAccessible::EditableText, "SN", "SN"},
    {IDC_FAN_H, QAccessible::EditableText, "Fan_H", "Fan_H"},
    {IDC_CUTOFF_14, QAccessible::EditableText, "截止频率 1ns", "PRF0 1ns"},
    {IDC_CUTOFF_19, QAccessible::EditableText, "截止频率 D", "PRF0 D"},
    {IDC_SLOPE, QAccessible::EditableText, "Power_monitor_formula 斜率", "Power_monitor_formula slope"},
    {IDC_LINK_LAMP, QAccessible::Graphic, "通讯指示灯", "Link lamp"},
    {IDC_ALARM_LAMP_4, QAccessible::Graphic, "无种子源脉冲报警 指示灯", "NO_pulseE lamp"},
    {IDC_DB25_D3, QAccessible::Graphic, "DB25-D3 指示灯", "DB25-D3 lamp"},
    {IDC_LASER_OFF_LAMP, QAccessible::Graphic, "关光指示灯", "Emission off lamp"},
    {IDC_LIVE_POWER, QAccessible::StaticText, "激光功率 读数", "LASER_POWER reading"},
    {IDC_LIVE_PRR, QAccessible::StaticText, "频率 读数", "PRR reading"},
    {IDC_ALARM_COUNT_1, QAccessible::StaticText, "电路温度报警 次数", "BOARD_tempE count"},
    {IDC_FEEDBACK_PROMPT, QAccessible::StaticText, "反馈提示", "Feedback Prompt"},
    {IDC_LANGUAGE, QAccessible::Button, "切换到 English", "Switch to 中文"},
};

TEST_F(AccessibilityFixture, ControlsWithoutCaptionAreFoundByNameInBothLanguages)
{
    for (bool english : {false, true}) {
        if (english)
            dlg->OnBnClickedLanguage();
        for (const NamedControl& c : kNamed) {
            const QString name = QString::fromUtf8(english ? c.en : c.zh);
            QAccessibleInterface* found = find(name, c.role);
            ASSERT_NE(found, nullptr) << name.toStdString();
            EXPECT_EQ(found->object(), dlg->item(c.id)) << name.toStdString();
        }
    }
}

TEST_F(AccessibilityFixture, LampsDescribeTheirState)
{
    struct Case
    {
        const fw::Icon* icon;
        const char* zh;
        const char* en;
    };
    const Case cases[] = {{&dlg->m_hIconGreen, "亮", "on"},
                          {&dlg->m_hIconRed, "报警", "alarm"},
                          {&dlg->m_hIconGray, "灭", "off"}};
    QAccessibleInterface* lamp = find(QStringLiteral("光路温度报警 指示灯"), QAccessible::Graphic);
    ASSERT_NE(lamp, nullptr);
    for (const Case& c : cases) {
        dlg->m_iconAlarm[0].setIcon(*c.icon);
        EXPECT_EQ(lamp->text(QAccessible::Description), QString::fromUtf8(c.zh));
    }
    dlg->m_iconAlarm[0].setIcon(dlg->m_hIconRed);
    dlg->OnBnClickedLanguage();
    EXPECT_EQ(lamp->text(QAccessible::Description), QStringLiteral("alarm"));
    QAccessibleInterface* link = find(QStringLiteral("Link lamp"), QAccessible::Graphic);
    ASSERT_NE(link, nullptr);
    dlg->m_iconLink.setIcon(dlg->m_hIconBigGreen);
    EXPECT_EQ(link->text(QAccessible::Description), QStringLiteral("on"));
}

TEST_F(AccessibilityFixture, LiveValuesExposeTheirText)
{
    dlg->setItemText(IDC_LIVE_POWER, QStringLiteral("45"));
    dlg->setItemText(IDC_LIVE_BOARD_TEMP, QStringLiteral("31"));
    QAccessibleInterface* power = find(QStringLiteral("激光功率 读数"), QAccessible::StaticText);
    QAccessibleInterface* board = find(QStringLiteral("电路温度 读数"), QAccessible::StaticText);
    ASSERT_NE(power, nullptr);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(power->text(QAccessible::Description), QStringLiteral("45"));
    EXPECT_EQ(board->text(QAccessible::Description), QStringLiteral("31"));
}

TEST_F(AccessibilityFixture, ButtonsAndEditsCanBeOperatedThroughTheInterface)
{
    QAccessibleInterface* language = find(QStringLiteral("切换到 English"), QAccessible::Button);
    ASSERT_NE(language, nullptr);
    ASSERT_NE(language->actionInterface(), nullptr);
    language->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->m_bEnglish == 1; })); // a press is an animated click

    dlg->EnableAfterInit();
    QAccessibleInterface* defPrr = find(QStringLiteral("Def_PRR"), QAccessible::EditableText);
    ASSERT_NE(defPrr, nullptr);
    ASSERT_NE(defPrr->editableTextInterface(), nullptr);
    defPrr->editableTextInterface()->replaceText(0, defPrr->textInterface()->characterCount(),
                                                 QStringLiteral("1500"));
    EXPECT_EQ(dlg->itemText(IDC_DEF_PRR), QStringLiteral("1500"));
}

} // namespace
