// Connect and disconnect: opens the chosen port, starts the read-out and the start timer, and
// puts the panel back to its offline look; also the loss of the line reported by the port.
#include "config/RememberedChoices.h"
#include "config/Settings.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/Frames.h"
#include "protocol/LinkTimers.h"
#include "res/resource.h"
#include "serial/OpenFailure.h"

#include <QComboBox>
#include <QTimer>

#include <algorithm>

namespace panel {

namespace {

// The set-point edits return to their start texts when the panel goes offline; their change
// handlers send nothing then, because the port is no longer open.
struct EditReset
{
    int id;
    const char* text;
};
constexpr EditReset kOfflineEdits[] = {{IDC_POWER, "0"}, {IDC_PRR, "50"}, {IDC_PULSE_WIDTH, "200"}};

constexpr int kLinkTimers[] = {protocol::TIMER_POLL, protocol::TIMER_WATCHDOG, protocol::TIMER_START};

} // namespace

void CTrelmoDlg::OnConnect()
{
    // A tick or a click dispatched while the port is being released must not start a new
    // connection in the middle of the disconnect.
    if (m_bReleasing)
        return;
    const PortChoice choice = CurrentPortChoice();
    const bool wasConnected = m_bConnected != 0;
    m_bLaserOn = 0;
    m_bConnected = wasConnected ? 0 : 1;

    if (!wasConnected) {
        if (OpenChosenPort(choice)) {
            (void)m_port.BeginMonitor();
            m_nPort = choice.portNumber;
            m_bPortOpen = 1;
            config::rememberPort(rememberedPortName(choice));
            setItemText(IDC_CONNECT, Text(res::Str::Disconnect));
            m_statusAssembler.reset();
            m_handledReplies.reset(); // the port reads the new line with a fresh scanner too
            m_statusChain.reset();
            if (m_pServiceRecord)
                m_pServiceRecord->linkStarted();
        } else {
            // The described line first, then why and what to do about it.
            const std::string why = serial::describeOpenFailure(m_port.lastOpenFailure(), m_bEnglish != 0);
            messageBox(Text(res::Str::ConnectFailed) + QStringLiteral("\n\n") + QString::fromStdString(why),
                       fw::BoxButtons::Ok, fw::BoxIcon::None);
            m_bPortOpen = 0;
            m_bConnected = 0;
        }
    } else {
        m_bPortOpen = 0;
        ReleaseLine(true);
        m_iconLink.setIcon(m_hIconBigGray);
        setItemText(IDC_CONNECT, Text(res::Str::Connect));
    }

    if (m_bPortOpen) {
        m_iconLaserOff.setIcon(m_hIconGreen);
        (void)m_port.QueueSend(protocol::kQuerySysParams);
        m_statusChain.asked(m_clock.nowMs(), false); // the read-out's first query
        m_clock.setTimer(this, protocol::TIMER_START, protocol::kStartDelayMs);
    } else {
        ShowOffline();
    }
}

void CTrelmoDlg::OnLinkLost()
{
    // One notice per lost line: a stale one (the panel went offline or connected again since)
    // changes nothing.
    if (!m_bConnected || m_bReleasing || m_port.isMonitorAlive())
        return;
    m_bLaserOn = 0;
    m_bConnected = 0;
    m_bPortOpen = 0;
    ReleaseLine(false); // nothing can be written to a line that is gone
    m_iconLink.setIcon(m_hIconBigGray);
    setItemText(IDC_CONNECT, Text(res::Str::Connect));
    ShowOffline();
    messageBox(Text(res::Str::ConnectionLost), fw::BoxButtons::Ok, fw::BoxIcon::Warning);
}

PortChoice CTrelmoDlg::CurrentPortChoice() const
{
    const auto* combo = qobject_cast<const QComboBox*>(m_cbPort.widget());
    const std::string text = combo ? combo->currentText().toStdString() : std::string();
    return choosePort(m_portItems, m_cbPort.getCurSel(), text);
}

bool CTrelmoDlg::OpenChosenPort(const PortChoice& choice)
{
    // No choice is COM0, which the port object refuses and explains.
    const auto number = static_cast<unsigned>(std::max(choice.portNumber, 0));
    if (choice.device.empty())
        return m_port.OpenPort(this, number);
    return m_port.OpenDevice(this, choice.device, number);
}

void CTrelmoDlg::ReleaseLine(bool emissionOff)
{
    m_bReleasing = 1;
    // Stopped before the release, whose wait dispatches ticks: the watchdog must not call the
    // connect toggle again meanwhile, and no poll may take the send slot.
    for (int id : kLinkTimers)
        m_clock.killTimer(this, id);
    // A command left unanswered must not hold the next connection's read-out, nor be waited for.
    m_bUserCommand = 0;
    m_commandWatch.disarm();
    m_commands.startAllAfresh(); // the next connection starts afresh
    // Emission off goes out before the port closes, whatever the monitor thread is busy with:
    // the release writes what is queued before it closes the port, also when the thread was
    // held by a box opened while it delivered a byte (a close or a signal while that box is up).
    if (emissionOff && m_port.hasMonitorThread())
        (void)m_port.QueueSend(protocol::kCmdEmissionOff);
    m_port.ReleasePort();
    m_bReleasing = 0;
    if (m_pServiceRecord)
        m_pServiceRecord->linkEnded();
}

void CTrelmoDlg::ShowOffline()
{
    m_iconLaserOff.setIcon(m_hIconGreen);
    m_iconLaserOn.setIcon(m_hIconGray);
    for (int id : kLinkTimers)
        m_clock.killTimer(this, id);
    DisableAllControls();
    setItemText(IDC_FEEDBACK_PROMPT, Text(res::Str::GuiClosed));
    for (const EditReset& edit : kOfflineEdits)
        setItemText(edit.id, QString::fromLatin1(edit.text));
}

void CTrelmoDlg::ConnectAtStartIfAsked()
{
    if (!config::connectAtStart())
        return;
    QTimer::singleShot(0, this, [this] {
        if (!m_bConnected)
            OnConnect();
    });
}

} // namespace panel
