// The panel through the platform's accessibility interface: every control without a caption
// has a name in the language shown, lamps describe their state, value fields expose their
// text, and controls can be found by name and operated.
#include "PanelFixture.h"
#include "res/resource.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

class AccessibilityFixture : public PanelFixture
{
protected:
    void SetUp() override
    {
        // Turned on before the base SetUp builds the panel, so accessibility is already active
        // when the panel is created.
        QAccessible::setActive(true);
        PanelFixture::SetUp();
    }

    // The accessible child of the panel with this name, searched the way a screen reader
    // walks the tree.
    QAccessibleInterface* find(const QString& name, QAccessible::Role role) const
    {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(dlg.get());
        // Only the panel's direct children are searched, and the first match on role and name
        // wins. The result is null when nothing matches, so callers assert before using it.
        for (int i = 0; i < root->childCount(); ++i) {
            QAccessibleInterface* child = root->child(i);
            if (child && child->role() == role && child->text(QAccessible::Name) == name)
                return child;
        }
        return nullptr;
    }
};

// A control id, its expected role, and its accessible name in Chinese and in English, both as
// UTF-8 literals.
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
    // The first pass runs in the language shown at start, Chinese. One click on the language
    // button switches to English for the second pass. The button's own name is the other language,
    // so it changes too.
    for (bool english : {false, true}) {
        if (english)
            dlg->OnBnClickedLanguage();
        for (const NamedControl& c : kNamed) {
            const QString name = QString::fromUtf8(english ? c.en : c.zh);
            QAccessibleInterface* found = find(name, c.role);
            ASSERT_NE(found, nullptr) << name.toStdString();
            // The name must lead to the widget with this very id, not merely to some control with
            // that role.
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
    // Each lamp icon maps to a state word, for example red to 报警 in Chinese and alarm in English.
    const Case cases[] = {{&dlg->m_hIconGreen, "亮", "on"},
                          {&dlg->m_hIconRed, "报警", "alarm"},
                          {&dlg->m_hIconGray, "灭", "off"}};
    // Found once. The same interface is read after each setIcon, so the description follows the
    // icon at the moment it is read.
    QAccessibleInterface* lamp = find(QStringLiteral("光路温度报警 指示灯"), QAccessible::Graphic);
    ASSERT_NE(lamp, nullptr);
    for (const Case& c : cases) {
        dlg->m_iconAlarm[0].setIcon(*c.icon);
        EXPECT_EQ(lamp->text(QAccessible::Description), QString::fromUtf8(c.zh));
    }
    // Left red before switching, so the English description must be alarm.
    dlg->m_iconAlarm[0].setIcon(dlg->m_hIconRed);
    dlg->OnBnClickedLanguage();
    EXPECT_EQ(lamp->text(QAccessible::Description), QStringLiteral("alarm"));
    QAccessibleInterface* link = find(QStringLiteral("Link lamp"), QAccessible::Graphic);
    ASSERT_NE(link, nullptr);
    // The link lamp uses the big green icon and is still described as on.
    dlg->m_iconLink.setIcon(dlg->m_hIconBigGreen);
    EXPECT_EQ(link->text(QAccessible::Description), QStringLiteral("on"));
}

TEST_F(AccessibilityFixture, ReadingsExposeTheirValueWithItsUnit)
{
    struct Reading
    {
        int id;
        const char* name;
        const char* value;
        const char* described;
    };
    const Reading readings[] = {
        {IDC_LIVE_POWER, "激光功率 读数", "37", "37 %"},
        {IDC_LIVE_BOARD_TEMP, "电路温度 读数", "42", "42 ℃"},
        {IDC_LIVE_PUMP_TEMP, "光路温度 读数", "31", "31 ℃"},
        {IDC_LIVE_PULSE_WIDTH, "脉宽 读数", "200", "200 ns"},
        {IDC_LIVE_PRR, "频率 读数", "4000", "4000 kHz"},
    };
    for (const Reading& r : readings) {
        QAccessibleInterface* field = find(QString::fromUtf8(r.name), QAccessible::StaticText);
        ASSERT_NE(field, nullptr) << r.name;
        // With no value yet, the description is empty rather than a unit standing alone.
        EXPECT_TRUE(field->text(QAccessible::Description).isEmpty()) << "no value yet, no unit alone";
        // For example "37" in the live power field must read back as "37 %".
        dlg->setItemText(r.id, QString::fromUtf8(r.value));
        EXPECT_EQ(field->text(QAccessible::Description), QString::fromUtf8(r.described));
    }
    dlg->OnBnClickedLanguage(); // the unit stays with the value in the other language
    EXPECT_EQ(
        find(QStringLiteral("LASER_POWER reading"), QAccessible::StaticText)->text(QAccessible::Description),
        QStringLiteral("37 %"));
}

TEST_F(AccessibilityFixture, ThePortSelectorAndItsEditFieldAreNamedPort)
{
    // The port control must be a QComboBox with a line edit, that is, an editable one; both are
    // asserted before use.
    auto* combo = qobject_cast<QComboBox*>(dlg->item(IDC_PORT));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr);
    // Chinese first, then one switch to English.
    for (const auto& [english, name] : {std::pair{false, "端口"}, std::pair{true, "Port"}}) {
        if (english)
            dlg->OnBnClickedLanguage();
        // Qt reports an editable combo box's text as its name on Linux (screen readers take the
        // name from its edit field there); elsewhere the box's own name is read.
        EXPECT_EQ(combo->accessibleName(), QString::fromUtf8(name));
        // The edit field's own interface must carry the same name.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(combo->lineEdit())->text(QAccessible::Name),
                  QString::fromUtf8(name));
    }
}

TEST_F(AccessibilityFixture, ButtonsAndEditsCanBeOperatedThroughTheInterface)
{
    QAccessibleInterface* language = find(QStringLiteral("切换到 English"), QAccessible::Button);
    ASSERT_NE(language, nullptr);
    ASSERT_NE(language->actionInterface(), nullptr);
    // The action press on the language button.
    language->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents(); // a press is a click, run from the event loop
    // One switch from Chinese shows as m_bEnglish equal to 1.
    EXPECT_EQ(dlg->m_bEnglish, 1);

    dlg->EnableAfterInit();
    QAccessibleInterface* defPrr = find(QStringLiteral("Def_PRR"), QAccessible::EditableText);
    ASSERT_NE(defPrr, nullptr);
    ASSERT_NE(defPrr->editableTextInterface(), nullptr);
    // Replacing from 0 to the current character count overwrites the whole text, so the field
    // holds exactly 1500 afterwards.
    defPrr->editableTextInterface()->replaceText(0, defPrr->textInterface()->characterCount(),
                                                 QStringLiteral("1500"));
    EXPECT_EQ(dlg->itemText(IDC_DEF_PRR), QStringLiteral("1500"));
}

} // namespace
