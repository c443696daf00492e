// Start-up of the panel window: title, system-menu item, icons, edit limits, and the offline
// look (everything that needs a connection disabled).
#include "config/RememberedChoices.h"
#include "fw/widgets/AfterFirstPaint.h"
#include "panel/CTrelmoDlg.h"
#include "panel/SetterTable.h"
#include "protocol/Catalogue.h"
#include "res/Pictures.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <string>

namespace panel {

namespace {

struct EditLimit
{
    int id;
    int maxChars;
};

// The edits of cut-off entries 16 to 19 and the laser bias keep the edit control's default limit.
// The edits of bound settings are not listed: they take as many characters as their catalogue
// row allows (settingLimit).
constexpr EditLimit kEditLimits[] = {
    {IDC_ACCESS_CODE, 11}, {IDC_PRE_SIMMER, 3}, {IDC_PRE_MARK, 3},    {IDC_BOARD_TEMP_H, 2},
    {IDC_POW_MARK, 3},     {IDC_POW_SIM_H, 3},  {IDC_PUMP_TEMP_H, 2}, {IDC_CUTOFF_15, 3},
    {IDC_CUTOFF_14, 3},    {IDC_CUTOFF_13, 3},  {IDC_CUTOFF_12, 3},   {IDC_CUTOFF_11, 3},
    {IDC_CUTOFF_10, 3},    {IDC_CUTOFF_9, 3},   {IDC_CUTOFF_8, 3},    {IDC_CUTOFF_7, 3},
    {IDC_CUTOFF_6, 3},     {IDC_CUTOFF_5, 3},   {IDC_CUTOFF_4, 3},    {IDC_CUTOFF_3, 3},
    {IDC_CUTOFF_2, 3},     {IDC_CUTOFF_1, 3},   {IDC_CUTOFF_0, 3},
};

// The characters a text setting's edit takes: the digits of the largest value of its range, or
// without a range as many as its echo's cut holds (a longer value could never be confirmed).
int settingLimit(const protocol::CodeRow& row)
{
    const std::size_t width = row.range ? std::to_string(row.range->max).size() : protocol::cutWidth(row.cut);
    return static_cast<int>(width);
}

} // namespace

bool CTrelmoDlg::OnInitDialog()
{
    // 1. The framework's part: binds the controls and shows the initial values.
    fw::Dialog::setUpDialog();

    // The service record's entries (when the program records), ahead of the about item.
    AppendServiceRecordItems();
    AppendFleetItem();
    AppendPublishItem();

    // 2. The about item of the system menu.
    if (systemMenu()) {
        const char* about = res::loadString(IDS_ABOUTBOX);
        if (about && *about) {
            appendSystemMenuSeparator();
            appendSystemMenuItem(ID_ABOUT_ITEM, QString::fromUtf8(about), QKeySequence(Qt::Key_F1));
        }
    }
    SetUpHelpKey();

    // 3. Window icons, large and small: once the window has shown itself, so that drawing them
    // (reading the picture's file) does not delay it.
    fw::afterFirstPaint(
        this, [this] { setWindowIcons(m_hIcon); }, fw::kLookAtTheLatest);

    // 4. COM1 (or the remembered port); the selector also lists the machine's serial ports and
    // takes a typed device.
    m_cbPort.setCurSel(0);
    SetUpPortSelector();

    // 5. Connect while the port is closed, the laser switch while it is open.
    enableItem(IDC_CONNECT, m_bPortOpen == 0);
    enableItem(IDC_LASER_SWITCH, m_bPortOpen != 0);

    // 6. The set-point edits wait for their control-mode check boxes.
    for (int id : {IDC_POWER, IDC_PRR, IDC_PULSE_WIDTH})
        enableItem(id, false);

    // 7. Lamp and language pictures.
    m_hIconBigGreen = res::loadPicture(IDI_BIG_GREEN);
    m_hIconBigGray = res::loadPicture(IDI_BIG_GRAY);
    m_hIconRed = res::loadPicture(IDI_RED);
    m_hIconGreen = res::loadPicture(IDI_GREEN);
    m_hIconGray = res::loadPicture(IDI_GRAY);
    m_hIconChinese = res::loadPicture(IDI_CHINESE);
    m_hIconEnglish = res::loadPicture(IDI_ENGLISH);

    // 8. The title.
    setWindowTitle(QStringLiteral("QVRLaser_20180731"));

    // 9. The language button offers English.
    m_btnLanguage.setIcon(m_hIconEnglish);

    // 10. Flags that start-up resets.
    m_bEnglish = 0;
    m_bConnected = 0;
    m_bReplySeen = 0;
    m_bLaserOn = 0;
    ShowBoxButtonsInLanguage();

    // 11. Edit length limits.
    for (const EditLimit& limit : kEditLimits)
        limitText(limit.id, limit.maxChars);
    for (const SetterBinding& binding : setterBindings()) {
        const protocol::CodeRow& row = protocol::rowOf(binding.code);
        if (row.frame == protocol::FrameKind::Text)
            limitText(binding.controlId, settingLimit(row));
    }

    // 12. Offline look.
    DisableAllControls();

    // The language last switched to (a first start stays in Chinese).
    if (config::english().value_or(false))
        ShowLanguage(1);
    RefreshAccessibleNames();
    // The demonstration setting TRELMO_CONNECT_AT_START=1 presses Connect once the window runs.
    ConnectAtStartIfAsked();

    // 13. The framework gives the focus to the first control.
    return true;
}

} // namespace panel
