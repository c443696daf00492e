// The panel's construction and destruction, its text lookup, and the seams through which the
// serial port's messages, timer ticks and keys reach the event table.
#include "panel/CTrelmoDlg.h"
#include "res/Pictures.h"
#include "res/Templates.h"
#include "res/resource.h"
#include "serial/SerialMessages.h"

namespace panel {

CTrelmoDlg::CTrelmoDlg(fw::Clock& clock, fw::MessageBoxes& boxes, QWidget* parent)
    : fw::Dialog(res::panelTemplate(), boxes, parent), m_port(boxes),
      m_strAccessCode(QStringLiteral("60418")), m_clock(clock)
{
    // Every other member has its start value where it is declared; the constructor opens
    // nothing and creates no window.
    m_hIcon = res::loadPicture(IDR_MAINFRAME);
    // A lost line is told to the operator by the panel itself (OnLinkLost), in its language.
    m_port.setLinkLossReported(false);
}

CTrelmoDlg::~CTrelmoDlg()
{
    m_clock.killAllTimers(this);
}

QString CTrelmoDlg::Text(res::Str id) const
{
    return QString::fromUtf8(res::text(id, m_bEnglish != 0));
}

std::intptr_t CTrelmoDlg::onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The loss of the device is the port object's own notice, outside the message map.
    if (message == serial::WM_SERIAL_LINKLOST) {
        OnLinkLost();
        return 0;
    }
    return dispatch(fw::Event{fw::EventKind::Message, static_cast<int>(message), wParam, lParam});
}

void CTrelmoDlg::timerTicked(int id)
{
    dispatch(fw::Event{fw::EventKind::Timer, id});
}

bool CTrelmoDlg::setUpDialog()
{
    return OnInitDialog();
}

bool CTrelmoDlg::preTranslateKey(int key)
{
    return PreTranslateMessage(key);
}

fw::DataExchangePrompts CTrelmoDlg::dataExchangePrompts() const
{
    return {Text(res::Str::PromptNotUnsigned), Text(res::Str::PromptOutOfRange)};
}

QString CTrelmoDlg::iconDescription(int iconId) const
{
    switch (iconId) {
    case IDI_BIG_GREEN:
    case IDI_GREEN:
        return Text(res::Str::A11yLampOn);
    case IDI_RED:
        return Text(res::Str::A11yLampAlarm);
    case IDI_BIG_GRAY:
    case IDI_GRAY:
        return Text(res::Str::A11yLampOff);
    default:
        return {};
    }
}

QString CTrelmoDlg::systemCommandText(unsigned commandId) const
{
    return Text(commandId == fw::kSysCommandMinimize ? res::Str::SysMenuMinimize : res::Str::SysMenuClose);
}

} // namespace panel
