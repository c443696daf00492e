// The language switch: 48 captions in both languages, the button's picture, and what the
// switch leaves alone.
#include "PanelFixture.h"
#include "panel/AlarmRows.h"
#include "panel/CaptionTable.h"
#include "panel/SetterTable.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// One control's caption: its text in each language and the text it shows before the language is
// first switched.
struct Caption
{
    int id;
    const char* zh;
    const char* en;
    const char* templateText; // before the first switch; nullptr when it is the Chinese text
};

// Some rows' template text is not what a switch back to Chinese writes. For example 1113 starts as
// "SN：" with a full-width colon, but after two switches it reads "SN:".
const Caption kCaptions[] = {
    {1101, "功率", "Power", nullptr},
    {1102, "激光控制", "Laser_Control", nullptr},
    {1005, "连接", "Connect", nullptr},
    {1104, "脉宽", "Pulse", nullptr},
    {1105, "频率", "PRR", nullptr},
    {1106, "默认设置", "Default_SET", nullptr},
    {1108, "默认SIMMER", "Def_simmer", nullptr},
    {1109, "默认脉宽", "Def_pulse", nullptr},
    {1107, "范围", "Range", nullptr},
    {1110, "默认频率", "Def_PRR", nullptr},
    {1019, "外部频率", "EXT.PRR", nullptr},
    {1112, "激光器系统参数", "Laser_SYS", nullptr},
    {1113, "SN:", "SN:", "SN："},
    {1114, "密码:", "PW:", "密码："},
    {1115, "一级SIMMER", "PRE_simmer", nullptr},
    {1117, "一级打标值", "PRE_mark", nullptr},
    {1121, "电路温度上限", "Board_tempH", nullptr},
    {1116, "二级打标值", "POW_mark", nullptr},
    {1118, "二级simH", "POW_simH", nullptr},
    {1120, "光路温度上限", "PUMP_tempH", nullptr},
    {1122, "范围", "Range", nullptr},
    {1123, "范围", "Range", nullptr},
    {1124, "截止频率", "PRF0", nullptr},
    {1126, "激光器工作状态", "Laser_STA", nullptr},
    {1127, "激光器功率", "LASER_POWER", "激光功率:"},
    {1128, "电流温度", "BOARD_TEMP", "电路温度:"},
    {1129, "光路温度", "PUMP_TEMP", "光路温度:"},
    {1130, "光路温度报警", "PUMP_tempE", nullptr},
    {1131, "电流温度报警", "BOARD_tempE", "电路温度报警"},
    {1132, "一级电流低报警", "PRE_lowE", nullptr},
    {1133, "种子源TEC报警", "SEED_tecE", nullptr},
    {1134, "漏脉冲报警", "NO_pulseE", "无种子源脉冲报警"},
    {1055, "更新参数", "SYS_UPDATE", nullptr},
    {1170, "全选", "SEL_ALL", nullptr},
    {1008, "GUI控制功率", "GUI_Control_Power", nullptr},
    {1032, "GUI控制脉宽", "GUI_Control_PulseWidth", nullptr},
    {1002, "GUI控制频率", "GUI_Control_PRR", nullptr},
    {1006, "GUI控制开光", "GUI_Control_PA", nullptr},
    {1001, "保存到激光器", "Save_to_Laser", nullptr},
    {1176, "脉宽", "PulseWidth", "脉宽:"},
    {1177, "频率", "PRR", "频率:"},
    {1178, "软件版本", "Firmware", nullptr},
    {1174, "清空报警次数", "ClearAlarmTimes", nullptr},
    {1141, "激光器开关", "LASER ON", "激光开关"},
    {1179, "控制模式", "Control_Mode", nullptr},
    {1180, "反馈提示", "Feedback Prompt", nullptr},
    {1181, "操作提示", "Operate Prompt", nullptr},
    {1220, "电压错误", "PS_ERROE", nullptr},
};
// Adding or dropping a row stops compilation until this count changes.
static_assert(std::size(kCaptions) == 48);

// Controls whose text the switch never touches.
const std::pair<int, const char*> kUntouched[] = {
    {IDC_GUIDE, "Gudie_ON"},
    {IDC_PIN9, "PIN9"},
    {IDC_PIN23, "PIN23"},
    {IDC_FAN_H_LABEL, "Fan_H"},
    {IDC_FAN_L_LABEL, "Fan_L"},
    {IDC_LASER_BIAS_LABEL, "LaserBias"},
    {IDC_FRAME_FORMULA, "Power_monitor_formula"},
    {IDC_PRE_SIMMER_RANGE, "(0-255)"},
    {IDC_CUTOFF_LABEL_1NS, "1ns"},
};

// Compares every row with the expected language's text and reports the control id when one
// differs.
void expectCaptions(const panel::CTrelmoDlg& dlg, bool english)
{
    for (const Caption& c : kCaptions)
        EXPECT_EQ(dlg.itemText(c.id), QString::fromUtf8(english ? c.en : c.zh)) << c.id;
}

TEST_F(PanelFixture, TemplateCaptionsBeforeTheFirstSwitch)
{
    for (const Caption& c : kCaptions)
        EXPECT_EQ(dlg->itemText(c.id), QString::fromUtf8(c.templateText ? c.templateText : c.zh)) << c.id;
    // While Chinese is shown, the button shows the English picture: the picture names the language
    // a click switches to.
    EXPECT_EQ(dlg->itemIconId(IDC_LANGUAGE), IDI_ENGLISH);
}

TEST_F(PanelFixture, ClickingSwitchesAllCaptionsTwice)
{
    // A run-time prompt is written first so the test can show that the switch does not overwrite
    // it.
    dlg->setItemText(IDC_OPERATE_PROMPT, QStringLiteral("设置GUI脉宽为:8ns...."));
    QTest::mouseClick(dlg->item(IDC_LANGUAGE), Qt::LeftButton);
    EXPECT_EQ(dlg->m_bEnglish, 1);
    EXPECT_EQ(dlg->itemIconId(IDC_LANGUAGE), IDI_CHINESE);
    expectCaptions(*dlg, true);

    QTest::mouseClick(dlg->item(IDC_LANGUAGE), Qt::LeftButton);
    EXPECT_EQ(dlg->m_bEnglish, 0);
    EXPECT_EQ(dlg->itemIconId(IDC_LANGUAGE), IDI_ENGLISH);
    expectCaptions(*dlg, false);

    // After the two switches, the controls outside the caption table keep their template texts,
    // and the window title does not change.
    for (const auto& [id, text] : kUntouched)
        EXPECT_EQ(dlg->itemText(id), QString::fromUtf8(text)) << id;
    EXPECT_EQ(dlg->itemText(IDC_OPERATE_PROMPT), QStringLiteral("设置GUI脉宽为:8ns...."));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("QVRLaser_20180731"));
}

// Every caption a row of the panel names is written by the switch in the chosen language: the
// caption table's, each alarm's name under its lamp, and the label a setter's binding names. A row
// added later is checked here without an edit.
TEST_F(PanelFixture, TheSwitchWritesTheCaptionOfEveryRow)
{
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "en" : "zh");
        // Click only when the panel is not already in the wanted language, so each pass works from
        // whatever state the previous pass left.
        if ((dlg->m_bEnglish != 0) != english)
            QTest::mouseClick(dlg->item(IDC_LANGUAGE), Qt::LeftButton);
        ASSERT_EQ(dlg->m_bEnglish != 0, english);
        // Turns a string id into its UTF-8 text in the language of this pass.
        const auto shown = [english](res::Str text) { return QString::fromUtf8(res::text(text, english)); };
        for (const panel::CaptionRow& row : panel::captionTable())
            EXPECT_EQ(dlg->itemText(row.id), shown(row.text)) << row.id;
        // Alarm rows and alarm names are paired by position, so the two tables must keep the same
        // order.
        for (std::size_t i = 0; i < panel::kAlarmRows.size(); ++i)
            EXPECT_EQ(dlg->itemText(panel::kAlarmRows[i].labelId), shown(res::kAlarmNames[i])) << i;
        for (const panel::SetterBinding& binding : panel::setterBindings()) {
            // A caption of Str::Count means the binding has no label to write, so that binding is
            // skipped.
            if (binding.labelCaption != res::Str::Count) {
                EXPECT_EQ(dlg->itemText(binding.nameLabel), shown(binding.labelCaption))
                    << protocol::codeNumber(binding.code);
            }
        }
    }
}

// While offline, the connect button reads "Connect" after the switch, even though it was set to
// the disconnect text before.
TEST_F(PanelFixture, SwitchGivesAnOfflineConnectButtonItsOfflineCaption)
{
    // Offline, a press connects, whatever the caption read before the switch (the connected
    // case: panel_link_tests, ConnectNamesItsNextPressAfterEveryLanguageSwitch).
    dlg->setItemText(IDC_CONNECT, QStringLiteral("断开连接"));
    dlg->OnBnClickedLanguage();
    EXPECT_EQ(dlg->itemText(IDC_CONNECT), QStringLiteral("Connect"));
    EXPECT_EQ(dlg->itemText(IDC_LASER_SWITCH), QStringLiteral("LASER ON"));
}

TEST_F(PanelFixture, LanguageButtonWorksWhateverTheConnection)
{
    dlg->DisableAllControls();
    dlg->DisableForEmission();
    // Both disable groups leave the language button enabled, and the click still switches the
    // captions, as the system frame's English caption shows.
    EXPECT_TRUE(dlg->isItemEnabled(IDC_LANGUAGE));
    QTest::mouseClick(dlg->item(IDC_LANGUAGE), Qt::LeftButton);
    EXPECT_EQ(dlg->itemText(IDC_FRAME_SYSTEM), QStringLiteral("Laser_SYS"));
}

} // namespace
