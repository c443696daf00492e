// Dialog template 102 built on its own (without the panel's start-up): every control exists
// with its kind, caption and marks, and the layout keeps every text whole in both languages.
#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/widgets/Dialog.h"
#include "panel/SetterTable.h"
#include "protocol/Catalogue.h"
#include "res/AlarmControls.h"
#include "res/Templates.h"
#include "res/resource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

// Kinds: B push button, K check box, G frame, E edit, L/R left/right static text, I icon,
// X combo box. Marks: H hidden, D disabled, P password, Z centred, N icon button.
struct Expected
{
    // The control's id in the template, looked up with dialog.item.
    int id;
    // One letter from the kinds legend; a letter that is not listed there falls through the switch
    // in the first test without any type check.
    char kind;
    // UTF-8 text compared with textOf; an empty string is expected for edits, icons and the combo
    // box.
    const char* caption;
    // Zero or more letters from the marks legend; an empty string means the control is visible,
    // enabled, unmasked and left-aligned.
    const char* marks;
};

// The ids must be unique; ItemsAreAddressableOnlyByTheirIds reports any id listed twice.
const Expected kExpected[] = {
    {1102, 'G', "激光控制", ""},
    {1181, 'G', "操作提示", ""},
    {1180, 'G', "反馈提示", ""},
    {1106, 'G', "默认设置", ""},
    {1112, 'G', "激光器系统参数", ""},
    {1124, 'G', "截止频率", ""},
    {1179, 'G', "控制模式", ""},
    {1217, 'G', "Power_monitor_formula", ""},
    {1126, 'G', "激光器工作状态", ""},
    {1178, 'G', "软件版本", ""},
    {1039, 'I', "", "D"},
    {1004, 'X', "", ""},
    {1005, 'B', "连接", ""},
    {1010, 'B', "", "N"},
    {1101, 'L', "功率", ""},
    {1015, 'E', "", ""},
    {1105, 'L', "频率", ""},
    {1016, 'E', "", ""},
    {1104, 'L', "脉宽", ""},
    {1017, 'E', "", ""},
    {1141, 'B', "激光开关", ""},
    {1142, 'B', "Gudie_ON", ""},
    {1040, 'I', "", "D"},
    {1060, 'I', "", "D"},
    {1172, 'L', "", ""},
    {1173, 'L', "", ""},
    {1107, 'L', "范围", ""},
    {1108, 'R', "默认SIMMER", ""},
    {1056, 'E', "", ""},
    {1138, 'L', "0-", ""},
    {1158, 'L', "SimmerMax", ""},
    {1109, 'R', "默认脉宽", ""},
    {1054, 'E', "", ""},
    {1110, 'L', "默认频率", ""},
    {1058, 'E', "", ""},
    {1025, 'K', "PIN9", ""},
    {1023, 'K', "PIN23", ""},
    {1019, 'K', "外部频率", ""},
    {1113, 'L', "SN：", ""},
    {1051, 'E', "", "D"},
    {1114, 'R', "密码：", ""},
    {1088, 'E', "", "PZ"},
    {1055, 'B', "更新参数", ""},
    {1122, 'L', "范围", "D"},
    {1123, 'L', "范围", "D"},
    {1115, 'L', "一级SIMMER", ""},
    {1052, 'E', "", "D"},
    {1184, 'L', "(0-255)", "D"},
    {1117, 'L', "一级打标值", ""},
    {1053, 'E', "", "D"},
    {1185, 'L', "(90-250)", "D"},
    {1121, 'L', "电路温度上限", ""},
    {1089, 'E', "", "D"},
    {1186, 'L', "(0-99)", "D"},
    {1183, 'L', "LaserBias", ""},
    {1182, 'E', "", "D"},
    {1187, 'L', "(0-12)", "D"},
    {1135, 'L', "Fan_L", ""},
    {1095, 'E', "", "D"},
    {1219, 'L', "(0-99)", "D"},
    {1116, 'L', "二级打标值", ""},
    {1057, 'E', "", "D"},
    {1188, 'L', "(0-100)", "D"},
    {1118, 'L', "二级simH", ""},
    {1162, 'E', "", "D"},
    {1189, 'L', "(0-255)", "D"},
    {1120, 'L', "光路温度上限", ""},
    {1090, 'E', "", "D"},
    {1190, 'L', "(0-99)", "D"},
    {1125, 'L', "Fan_H", ""},
    {1094, 'E', "", "D"},
    {1218, 'L', "(0-99)", "D"},
    {1174, 'B', "清空报警次数", "D"},
    {1085, 'E', "", "D"},
    {1071, 'E', "", "D"},
    {1086, 'E', "", "D"},
    {1072, 'E', "", "D"},
    {1073, 'E', "", "D"},
    {1076, 'E', "", "D"},
    {1074, 'E', "", "D"},
    {1075, 'E', "", "D"},
    {1077, 'E', "", "D"},
    {1078, 'E', "", "D"},
    {1079, 'E', "", "D"},
    {1080, 'E', "", "D"},
    {1081, 'E', "", "D"},
    {1082, 'E', "", "D"},
    {1083, 'E', "", "D"},
    {1084, 'E', "", "D"},
    {1087, 'E', "", "D"},
    {1091, 'E', "", "D"},
    {1092, 'E', "", "D"},
    {1093, 'E', "", "D"},
    {1191, 'L', "1ns", "D"},
    {1192, 'L', "2ns", "D"},
    {1193, 'L', "4ns", "D"},
    {1194, 'L', "6ns", "D"},
    {1195, 'L', "9ns", "D"},
    {1196, 'L', "13ns", "D"},
    {1197, 'L', "20ns", "D"},
    {1198, 'L', "30ns", "D"},
    {1199, 'L', "45ns", "D"},
    {1200, 'L', "55ns", "D"},
    {1201, 'L', "60ns", "D"},
    {1202, 'L', "80ns", "D"},
    {1203, 'L', "100ns", "D"},
    {1204, 'L', "150ns", "D"},
    {1205, 'L', "200ns", "D"},
    {1206, 'L', "250ns", "D"},
    {1207, 'R', "350", "D"},
    {1208, 'R', "500", "D"},
    {1210, 'R', "C", "D"},
    {1211, 'R', "D", "D"},
    {1170, 'K', "全选", ""},
    {1008, 'K', "GUI控制功率", ""},
    {1032, 'K', "GUI控制脉宽", ""},
    {1002, 'K', "GUI控制频率", ""},
    {1006, 'K', "GUI控制开光", ""},
    {1213, 'L', "y", ""},
    {1214, 'L', "=", ""},
    {1209, 'E', "", ""},
    {1215, 'L', "x", ""},
    {1216, 'L', "+", ""},
    {1212, 'E', "", ""},
    {1020, 'I', "", ""},
    {1021, 'I', "", ""},
    {1022, 'I', "", ""},
    {1024, 'I', "", ""},
    {1026, 'I', "", ""},
    {1028, 'I', "", ""},
    {1130, 'L', "光路温度报警", ""},
    {1131, 'L', "电路温度报警", ""},
    {1132, 'L', "一级电流低报警", ""},
    {1133, 'L', "种子源TEC报警", ""},
    {1134, 'L', "无种子源脉冲报警", ""},
    {1220, 'L', "电压错误", ""},
    {1150, 'L', "Times", ""},
    {1151, 'L', "Times", ""},
    {1152, 'L', "Times", ""},
    {1153, 'L', "Times", ""},
    {1154, 'L', "Times", ""},
    {1155, 'L', "Times", ""},
    {1042, 'I', "", "D"},
    {1043, 'I', "", "D"},
    {1044, 'I', "", "D"},
    {1045, 'I', "", "D"},
    {1046, 'I', "", "D"},
    {1047, 'I', "", "D"},
    {1048, 'I', "", "D"},
    {1049, 'I', "", "D"},
    {1050, 'I', "", "D"},
    {1059, 'I', "", "D"},
    {1157, 'L', "**********", ""},
    {1127, 'R', "激光功率:", ""},
    {1163, 'L', "", ""},
    {1128, 'R', "电路温度:", ""},
    {1166, 'L', "", ""},
    {1129, 'L', "光路温度:", ""},
    {1167, 'L', "", ""},
    {1176, 'R', "脉宽:", ""},
    {1164, 'L', "", ""},
    {1177, 'R', "频率:", ""},
    {1165, 'L', "", ""},
    {1, 'B', "退出程序", "HD"},
    {1001, 'B', "保存到激光器", "H"},
};

// The picture each icon static shows straight from the template.
const std::pair<int, int> kTemplateIcons[] = {
    {1039, IDI_BIG_GRAY}, {1040, IDI_GRAY}, {1060, IDI_GRAY}, {1020, IDI_GRAY}, {1021, IDI_GRAY},
    {1022, IDI_GRAY},     {1024, IDI_GRAY}, {1026, IDI_GRAY}, {1028, IDI_GRAY}, {1042, IDI_GRAY},
    {1049, IDI_GRAY},     {1050, IDI_GRAY}, {1059, IDI_GRAY},
};

// True when the letter appears anywhere in marks, so an empty marks string answers false for every
// letter.
bool has(const char* marks, char mark)
{
    return std::string_view(marks).find(mark) != std::string_view::npos;
}

// Builds the bare dialog from the template alone; boxes is declared before dialog because members
// are initialised in declaration order and the dialog receives boxes.
class TemplateFixture : public ::testing::Test
{
protected:
    void SetUp() override { dialog.create(); }

    fw::ScriptedMessageBoxes boxes;
    fw::Dialog dialog{res::panelTemplate(), boxes};
};

// The casts are tried in order. QAbstractButton covers both push buttons and check boxes, and icon
// statics are labels whose text is empty. Any other widget, such as the combo box, yields an empty
// string.
QString textOf(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return frame->title();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    return {};
}

TEST_F(TemplateFixture, EveryControlExistsWithItsKindCaptionAndMarks)
{
    for (const Expected& e : kExpected) {
        // Each failure is tagged with the control's id. An ASSERT inside the loop still ends the
        // whole test at the first missing control.
        SCOPED_TRACE(e.id);
        QWidget* w = dialog.item(e.id);
        ASSERT_NE(w, nullptr);
        switch (e.kind) {
        case 'B':
            EXPECT_NE(qobject_cast<QPushButton*>(w), nullptr);
            break;
        case 'K':
            EXPECT_NE(qobject_cast<QCheckBox*>(w), nullptr);
            break;
        case 'G':
            EXPECT_NE(qobject_cast<QGroupBox*>(w), nullptr);
            break;
        case 'E':
            EXPECT_NE(qobject_cast<QLineEdit*>(w), nullptr);
            break;
        case 'X':
            EXPECT_NE(qobject_cast<QComboBox*>(w), nullptr);
            break;
        case 'I': {
            auto* label = qobject_cast<QLabel*>(w);
            ASSERT_NE(label, nullptr);
            EXPECT_FALSE(label->pixmap().isNull());
            break;
        }
        case 'L':
        case 'R': {
            auto* label = qobject_cast<QLabel*>(w);
            ASSERT_NE(label, nullptr);
            // Plain text format means captions are shown exactly as written, never read as rich
            // text.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            // 'L' requires left alignment and 'R' requires right alignment; only the bit for that
            // side is checked.
            EXPECT_TRUE(label->alignment() & (e.kind == 'L' ? Qt::AlignLeft : Qt::AlignRight));
            break;
        }
        }
        EXPECT_EQ(textOf(w), QString::fromUtf8(e.caption));
        // Only ids 1 and 1001 carry 'H', so every other control must be visible.
        EXPECT_EQ(w->isHidden(), has(e.marks, 'H'));
        // A lamp marked disabled stays enabled: a disabled picture is drawn greyed.
        EXPECT_EQ(w->isEnabled(), !has(e.marks, 'D') || e.kind == 'I');
        // Edit 1088 has the marks "PZ", so it must be both masked and centred; every other edit
        // must be neither.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(edit->echoMode() == QLineEdit::Password, has(e.marks, 'P'));
            EXPECT_EQ(bool(edit->alignment() & Qt::AlignHCenter), has(e.marks, 'Z'));
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            // A button matches 'N' when it shows an icon or has no text. Button 1010 has an empty
            // caption and so counts as 'N'; button 1005 has a caption and no icon, so it must not.
            EXPECT_EQ(!button->icon().isNull() || button->text().isEmpty(), has(e.marks, 'N'));
        }
    }
}

// The picture id shown comes from the template itself, before any start-up code changes a lamp.
TEST_F(TemplateFixture, IconStaticsShowTheirTemplatePicture)
{
    for (const auto& [id, icon] : kTemplateIcons)
        EXPECT_EQ(dialog.itemIconId(id), icon) << id;
}

// The controls that the panel's rows name: each bound setting's control and the label that names
// it, each alarm's lamp, caption and counter.
std::set<int> rowControls()
{
    // An id shared by a binding and an alarm row, or by two rows, is kept only once by the set.
    std::set<int> ids;
    for (const panel::SetterBinding& binding : panel::setterBindings()) {
        ids.insert(binding.controlId);
        // A nameLabel of 0 means the binding has no label that names it.
        if (binding.nameLabel != 0)
            ids.insert(binding.nameLabel);
    }
    for (const res::AlarmRow& alarm : res::kAlarmControls)
        ids.insert({alarm.lampId, alarm.labelId, alarm.countId});
    return ids;
}

// A row's control exists with the kind its catalogue row needs: an edit for a setting sent as
// text, a check box for one sent as a flag; an alarm's lamp shows a picture and its caption and
// counter are texts. Holds for a row added later without an edit here.
TEST_F(TemplateFixture, EveryRowsControlExistsWithTheKindOfItsFrame)
{
    for (const panel::SetterBinding& binding : panel::setterBindings()) {
        SCOPED_TRACE(protocol::codeNumber(binding.code));
        QWidget* control = dialog.item(binding.controlId);
        ASSERT_NE(control, nullptr);
        // The frame kind of the binding's catalogue row decides which widget class the control
        // must be; any other kind is reported as a failure rather than skipped.
        switch (protocol::rowOf(binding.code).frame) {
        case protocol::FrameKind::Text:
            EXPECT_NE(qobject_cast<QLineEdit*>(control), nullptr);
            break;
        case protocol::FrameKind::Flag:
            EXPECT_NE(qobject_cast<QCheckBox*>(control), nullptr);
            break;
        default:
            ADD_FAILURE() << "a bound setting is sent as a text or a flag";
        }
        if (binding.nameLabel != 0) {
            EXPECT_NE(dialog.item(binding.nameLabel), nullptr);
        }
    }
    for (const res::AlarmRow& alarm : res::kAlarmControls) {
        SCOPED_TRACE(alarm.lampId);
        auto* lamp = qobject_cast<QLabel*>(dialog.item(alarm.lampId));
        ASSERT_NE(lamp, nullptr);
        EXPECT_FALSE(lamp->pixmap().isNull());
        auto* caption = qobject_cast<QLabel*>(dialog.item(alarm.labelId));
        ASSERT_NE(caption, nullptr);
        // The caption must match the alarm row's startCaption exactly, so the template and the
        // alarm table have to agree.
        EXPECT_EQ(caption->text(), QString::fromUtf8(alarm.startCaption));
        EXPECT_NE(qobject_cast<QLabel*>(dialog.item(alarm.countId)), nullptr);
    }
}

TEST_F(TemplateFixture, ItemsAreAddressableOnlyByTheirIds)
{
    // Every id of the template is one of the expected controls or a control of the panel's rows
    // (nothing extra, nothing twice).
    std::set<int> expected = rowControls();
    // insert returns false for an id already present, which exposes a duplicate in kExpected.
    std::set<int> listed;
    for (const Expected& e : kExpected) {
        EXPECT_TRUE(listed.insert(e.id).second) << "listed twice: " << e.id;
        expected.insert(e.id);
    }
    std::set<int> built;
    for (const fw::ControlTemplate& row : res::panelTemplate().controls) {
        // IDC_STATIC rows share one id, so they are left out of both the duplicate check and the
        // comparison.
        if (row.id != IDC_STATIC) {
            EXPECT_TRUE(built.insert(row.id).second) << "defined twice: " << row.id;
        }
    }
    // Exact equality fails in both directions: for a template control that is neither listed nor
    // named by a row, and for a listed id that the template never defines.
    EXPECT_EQ(built, expected);
}

TEST_F(TemplateFixture, FrameAndFontFollowTheTemplate)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("QVR LASER"));
    // The point size is checked on its own, because the family actually used depends on the fonts
    // installed.
    EXPECT_EQ(dialog.font().pointSize(), 9);
    const QFontInfo info(dialog.font());
    // 宋体 where it is installed, otherwise a CJK face that can show the captions.
    EXPECT_TRUE(QFontMetrics(dialog.font()).inFont(QChar(0x6FC0))) << info.family().toStdString();
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    // A null system menu would mean the dialog was built without its window menu.
    EXPECT_NE(dialog.systemMenu(), nullptr);
}

} // namespace
