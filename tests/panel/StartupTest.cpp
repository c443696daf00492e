// The panel as it stands after start-up, before any connection.
#include "PanelFixture.h"
#include "res/resource.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The window title must differ from the template's own title ("QVR LASER", checked in
// TemplateTest), because start-up replaces it.
TEST_F(PanelFixture, TitleIsReplacedAtStartup)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("QVRLaser_20180731"));
}

// The alarm counters and the simmer maximum must read "0", and the firmware and operate-prompt
// fields must be empty, so none of the template's placeholder text is left.
TEST_F(PanelFixture, FirstTransferOverwritesTemplateTexts)
{
    for (int id : {IDC_ALARM_COUNT_0, IDC_ALARM_COUNT_1, IDC_ALARM_COUNT_2, IDC_ALARM_COUNT_3,
                   IDC_ALARM_COUNT_4, IDC_ALARM_COUNT_5, IDC_SIMMER_MAX})
        EXPECT_EQ(dlg->itemText(id), QStringLiteral("0")) << id;
    EXPECT_EQ(dlg->itemText(IDC_FIRMWARE), QString());
    EXPECT_EQ(dlg->itemText(IDC_OPERATE_PROMPT), QString());
}

// The access-code edit must echo as a password and centre its text, and it already holds the
// initial code when start-up ends.
TEST_F(PanelFixture, AccessBoxIsMaskedCentredAndHoldsInitialCode)
{
    QLineEdit* box = edit(IDC_ACCESS_CODE);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("60418"));
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(box->alignment() & Qt::AlignHCenter);
}

TEST_F(PanelFixture, ValueEditsShowInitialMembers)
{
    struct Case
    {
        int id;
        const char* text;
    };
    // Each id is paired with the exact text its edit shows after start-up; IDC_SN is expected to
    // be empty.
    const Case cases[] = {
        {IDC_POWER, "0"},         {IDC_PRR, "50"},        {IDC_PULSE_WIDTH, "200"},
        {IDC_DEF_PRR, "40"},      {IDC_DEF_PULSE, "200"}, {IDC_POW_MARK, "100"},
        {IDC_DEF_SIMMER, "20"},   {IDC_PRE_MARK, "220"},  {IDC_PRE_SIMMER, "80"},
        {IDC_CUTOFF_0, "850"},    {IDC_CUTOFF_1, "320"},  {IDC_CUTOFF_2, "210"},
        {IDC_CUTOFF_3, "115"},    {IDC_CUTOFF_4, "90"},   {IDC_CUTOFF_5, "150"},
        {IDC_CUTOFF_6, "75"},     {IDC_CUTOFF_7, "65"},   {IDC_CUTOFF_8, "65"},
        {IDC_CUTOFF_9, "60"},     {IDC_CUTOFF_10, "55"},  {IDC_CUTOFF_11, "45"},
        {IDC_CUTOFF_12, "45"},    {IDC_CUTOFF_13, "40"},  {IDC_CUTOFF_14, "0"},
        {IDC_CUTOFF_15, "0"},     {IDC_CUTOFF_16, "0"},   {IDC_CUTOFF_17, "0"},
        {IDC_CUTOFF_18, "0"},     {IDC_CUTOFF_19, "0"},   {IDC_PUMP_TEMP_H, "50"},
        {IDC_BOARD_TEMP_H, "50"}, {IDC_FAN_H, "36"},      {IDC_FAN_L, "27"},
        {IDC_POW_SIM_H, "40"},    {IDC_LASER_BIAS, "0"},  {IDC_SLOPE, "0"},
        {IDC_INTERCEPT, "0"},     {IDC_SN, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dlg->itemText(c.id), QString::fromUtf8(c.text)) << c.id;
}

// Thirty controls, listed by number, must each exist (the ASSERT stops at the first one missing)
// and be disabled. The four controls checked afterwards must remain enabled.
TEST_F(PanelFixture, OfflineLookDisablesTheThirtyControls)
{
    const int disabled[] = {1015, 1017, 1016, 1141, 1056, 1054, 1058, 1019, 1170, 1008,
                            1032, 1002, 1006, 1001, 1088, 1213, 1214, 1215, 1216, 1209,
                            1212, 1055, 1113, 1114, 1112, 1217, 1174, 1051, 1025, 1023};
    for (int id : disabled) {
        ASSERT_NE(dlg->item(id), nullptr) << id;
        EXPECT_FALSE(dlg->item(id)->isEnabled()) << id;
    }
    for (int id : {IDC_CONNECT, IDC_PORT, IDC_LANGUAGE, IDC_GUIDE})
        EXPECT_TRUE(dlg->item(id)->isEnabled()) << id;
}

// The entries must appear in this order, and the widget and the m_cbPort wrapper must both report
// index 0 as the selection.
TEST_F(PanelFixture, PortSelectorOffersFourPortsWithFirstSelected)
{
    auto* combo = widget<QComboBox>(IDC_PORT);
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, (QStringList{"COM1", "COM2", "COM3", "COM4"}));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(dlg->m_cbPort.getCurSel(), 0);
}

// itemIconId reports which picture id a control currently shows; every lamp starts grey, and the
// language button starts on the English mark.
TEST_F(PanelFixture, IconsShowTheirPicturesAtStart)
{
    EXPECT_EQ(dlg->itemIconId(IDC_LINK_LAMP), IDI_BIG_GRAY);
    EXPECT_EQ(dlg->itemIconId(IDC_LANGUAGE), IDI_ENGLISH);
    for (int id : {IDC_LASER_ON_LAMP, IDC_LASER_OFF_LAMP, IDC_ALARM_LAMP_0, IDC_ALARM_LAMP_5, IDC_DB25_D7,
                   IDC_DB25_D0, IDC_DB25_PA, IDC_DB25_MO})
        EXPECT_EQ(dlg->itemIconId(id), IDI_GRAY) << id;
    // Every icon handle kept by the panel must carry its own id and a picture that has loaded.
    const std::pair<const fw::Icon*, int> handles[] = {
        {&dlg->m_hIcon, IDR_MAINFRAME},         {&dlg->m_hIconBigGray, IDI_BIG_GRAY},
        {&dlg->m_hIconBigGreen, IDI_BIG_GREEN}, {&dlg->m_hIconRed, IDI_RED},
        {&dlg->m_hIconGray, IDI_GRAY},          {&dlg->m_hIconGreen, IDI_GREEN},
        {&dlg->m_hIconChinese, IDI_CHINESE},    {&dlg->m_hIconEnglish, IDI_ENGLISH},
    };
    for (const auto& [icon, id] : handles) {
        EXPECT_EQ(icon->id, id);
        EXPECT_FALSE(icon->icon.isNull()) << id;
    }
}

// Each wrapper member must point at the very widget that item(id) returns, so calls made through
// the member reach the control built from the template.
TEST_F(PanelFixture, ControlMembersAreBoundToTheirControls)
{
    const std::pair<const fw::Control*, int> bound[] = {
        {&dlg->m_iconLink, IDC_LINK_LAMP},
        {&dlg->m_chkExtPrr, IDC_EXT_PRR},
        {&dlg->m_cbPort, IDC_PORT},
        {&dlg->m_chkPin9, IDC_PIN9},
        {&dlg->m_chkPin23, IDC_PIN23},
        {&dlg->m_iconLaserOn, IDC_LASER_ON_LAMP},
        {&dlg->m_chkGuiPower, IDC_GUI_POWER},
        {&dlg->m_chkGuiPulse, IDC_GUI_PULSE_WIDTH},
        {&dlg->m_chkGuiPrr, IDC_GUI_PRR},
        {&dlg->m_chkGuiPa, IDC_GUI_EMISSION},
        {&dlg->m_iconDb25[0], IDC_DB25_D0},
        {&dlg->m_iconDb25[7], IDC_DB25_D7},
        {&dlg->m_iconDb25[3], IDC_DB25_D3},
        {&dlg->m_iconPa, IDC_DB25_PA},
        {&dlg->m_iconMo, IDC_DB25_MO},
        {&dlg->m_iconAlarm[0], IDC_ALARM_LAMP_0},
        {&dlg->m_iconAlarm[3], IDC_ALARM_LAMP_3},
        {&dlg->m_iconAlarm[5], IDC_ALARM_LAMP_5},
        {&dlg->m_chkSelectAll, IDC_SELECT_ALL},
        {&dlg->m_iconLaserOff, IDC_LASER_OFF_LAMP},
        {&dlg->m_btnLanguage, IDC_LANGUAGE},
    };
    for (const auto& [control, id] : bound)
        EXPECT_EQ(control->widget(), dlg->item(id)) << id;
}

// After start-up every flag is 0, m_nPort is 1, no virtual timer is running and no message box has
// been requested.
TEST_F(PanelFixture, StartupFlagsAndConstructorValues)
{
    EXPECT_EQ(dlg->m_bPortOpen, 0);
    EXPECT_EQ(dlg->m_nPort, 1);
    EXPECT_EQ(dlg->m_bEnglish, 0);
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_EQ(dlg->m_bReplySeen, 0);
    EXPECT_EQ(dlg->m_bLaserOn, 0);
    EXPECT_EQ(dlg->m_bUserCommand, 0);
    EXPECT_EQ(dlg->m_bFrameOpen, 0);
    EXPECT_EQ(dlg->m_bGuideOn, 0);
    EXPECT_EQ(clock.runningTimers(), 0u); // start-up starts no timer
    EXPECT_EQ(boxes.count(), 0u);         // and shows no box
}

} // namespace
