// Reply receiver: assembles the received bytes into reply bodies, dispatches each completed body
// by its code (the reply table) and then asks the next query of the chain that the reply belongs
// to (the chain-step table), unless an operator command still awaits its confirmation.
#include "panel/CTrelmoDlg.h"
#include "panel/CommandScheme.h"
#include "panel/ReceiverState.h"
#include "panel/SetterTable.h"
#include "protocol/Conversions.h"
#include "protocol/DispatchTable.h"
#include "protocol/LinkTimers.h"
#include "protocol/Receiver.h"
#include "protocol/StatusChainGate.h"
#include "res/resource.h"

#include <algorithm>
#include <iterator>

namespace panel {

namespace {

// Depth of OnSerialChar calls on the stack; above 0 while a box opened inside one is shown.
int g_nByteDepth = 0;

struct ByteDepth
{
    ByteDepth() { ++g_nByteDepth; }
    ~ByteDepth() { --g_nByteDepth; }
    ByteDepth(const ByteDepth&) = delete;
    ByteDepth& operator=(const ByteDepth&) = delete;
};

// The laser's values and the echoes shown here are single bytes; each is shown as the character
// of the same code (Latin-1). The echoes of the settings and commands that the command scheme
// judges are shown by payloadText (panel/CommandScheme.cpp), which reads them as UTF-8.
QString fromWire(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

struct Reply
{
    std::string_view text; // the row's cut
    int number;            // the cut read as a number
    bool flag;             // the cut read as a flag
};

using A = protocol::ReplyAction;
using Consumer = void (*)(CTrelmoDlg&, const Reply&);

struct ConsumerRow
{
    A action;
    Consumer run;
};

void showFeedback(CTrelmoDlg& d, const QString& text)
{
    d.setItemText(IDC_FEEDBACK_PROMPT, text);
}

const fw::Icon& greenOrGray(const CTrelmoDlg& d, bool on)
{
    return on ? d.m_hIconGreen : d.m_hIconGray;
}

// A check box the laser reports: shown and noted as the laser's state.
void showCheck(CTrelmoDlg& d, fw::Button& box, int id, bool on)
{
    box.setCheck(on ? 1 : 0);
    noteLaserCheck(d, id);
}

// What each reply action does on the panel, besides the confirmations of the settings bound in
// SetterTable, which runConsumer routes to their rows. Members filled here reach their controls at the
// end of the read-out, when the panel is refreshed from its members.
const ConsumerRow kConsumers[] = {
    {A::SerialNumber, [](CTrelmoDlg& d, const Reply& r) { d.m_strSN = fromWire(r.text); }},
    {A::Firmware, [](CTrelmoDlg& d, const Reply& r) { d.m_strFirmware = fromWire(r.text); }},
    {A::Db25Pins, [](CTrelmoDlg& d, const Reply& r) { d.ShowDb25Pins(r.number); }},
    {A::PowerText, [](CTrelmoDlg& d, const Reply& r) { d.setItemText(IDC_LIVE_POWER, fromWire(r.text)); }},
    {A::MoLamp, [](CTrelmoDlg& d, const Reply& r) { d.m_iconMo.setIcon(greenOrGray(d, r.flag)); }},
    {A::PaLamp,
     [](CTrelmoDlg& d, const Reply& r) {
         d.m_iconPa.setIcon(greenOrGray(d, r.flag));
         if (r.flag)
             d.DisablePaGroup();
         else
             d.EnablePaGroup();
     }},
    {A::PulseWidthText,
     [](CTrelmoDlg& d, const Reply& r) { d.setItemText(IDC_LIVE_PULSE_WIDTH, fromWire(r.text)); }},
    {A::PrrText, [](CTrelmoDlg& d, const Reply& r) { d.setItemText(IDC_LIVE_PRR, fromWire(r.text)); }},
    {A::AlarmFlags, [](CTrelmoDlg& d, const Reply& r) { d.ShowAlarmFlags(r.text); }},
    {A::AlarmCounts, [](CTrelmoDlg& d, const Reply& r) { d.ParseAlarmCounts(r.text); }},
    {A::PumpTempText,
     [](CTrelmoDlg& d, const Reply& r) { d.setItemText(IDC_LIVE_PUMP_TEMP, fromWire(r.text)); }},
    {A::DefSimmer, [](CTrelmoDlg& d, const Reply& r) { d.m_nDefSimmer = static_cast<unsigned>(r.number); }},
    {A::SimmerMax, [](CTrelmoDlg& d, const Reply& r) { d.m_nSimmerMax = static_cast<unsigned>(r.number); }},
    {A::DefPrr, [](CTrelmoDlg& d, const Reply& r) { d.m_nDefPrr = static_cast<unsigned>(r.number); }},
    {A::DefPulse, [](CTrelmoDlg& d, const Reply& r) { d.m_nDefPulse = static_cast<unsigned>(r.number); }},
    {A::ExtPrrCheck, [](CTrelmoDlg& d, const Reply& r) { showCheck(d, d.m_chkExtPrr, IDC_EXT_PRR, r.flag); }},
    {A::ControlMode, [](CTrelmoDlg& d, const Reply& r) { d.ShowControlMode(r.number); }},
    {A::PowerEcho, [](CTrelmoDlg& d, const Reply& r) { showFeedback(d, fromWire(r.text)); }},
    {A::ConfirmLaserSwitch, [](CTrelmoDlg& d, const Reply& r) { d.ConfirmLaserSwitch(r.text); }},
    {A::ConfirmControlMode, [](CTrelmoDlg& d, const Reply& r) { d.ConfirmControlMode(r.text); }},
    {A::BoardTempText,
     [](CTrelmoDlg& d, const Reply& r) { d.setItemText(IDC_LIVE_BOARD_TEMP, fromWire(r.text)); }},
    {A::Slope, [](CTrelmoDlg& d, const Reply& r) { d.m_nSlope = static_cast<unsigned>(r.number); }},
    {A::Intercept, [](CTrelmoDlg& d, const Reply& r) { d.m_nIntercept = static_cast<unsigned>(r.number); }},
    {A::AlarmsCleared,
     [](CTrelmoDlg& d, const Reply&) {
         d.ClearAlarmCountDisplay();
         showFeedback(d, d.Text(res::Str::AlarmsCleared));
     }},
    {A::GuideEcho,
     [](CTrelmoDlg& d, const Reply& r) {
         showFeedback(d, d.Text(r.flag ? res::Str::GuideOn : res::Str::GuideOff));
     }},
    {A::FanL, [](CTrelmoDlg& d, const Reply& r) { d.m_nFanL = static_cast<unsigned>(r.number); }},
    {A::FanH, [](CTrelmoDlg& d, const Reply& r) { d.m_nFanH = static_cast<unsigned>(r.number); }},
    {A::Pin9Check, [](CTrelmoDlg& d, const Reply& r) { showCheck(d, d.m_chkPin9, IDC_PIN9, r.flag); }},
    {A::Pin23Check, [](CTrelmoDlg& d, const Reply& r) { showCheck(d, d.m_chkPin23, IDC_PIN23, r.flag); }},
    {A::SerialNumberEcho, [](CTrelmoDlg& d, const Reply& r) { showFeedback(d, fromWire(r.text)); }},
    {A::ConfirmSysParams, [](CTrelmoDlg& d, const Reply& r) { d.ConfirmSysParams(r.text); }},
    {A::SysParamBlock, [](CTrelmoDlg& d, const Reply& r) { d.ParseSysParamBlock(r.text); }},
};

void runConsumer(CTrelmoDlg& dlg, const protocol::ReplyRow& row, std::string_view text)
{
    // The echo of a setting bound on the panel goes to its row (SetterTable).
    if (const SetterBinding* binding = confirmedBy(row.code)) {
        runConfirmation(dlg, *binding, text);
        return;
    }
    const Reply reply{text, protocol::toNumber(text), protocol::toFlag(text)};
    for (const ConsumerRow& consumer : kConsumers) {
        if (consumer.action == row.action) {
            consumer.run(dlg, reply);
            return;
        }
    }
}

} // namespace

bool isHandlingReceivedByte()
{
    return g_nByteDepth > 0;
}

bool hasReplyConsumer(protocol::ReplyAction action)
{
    return std::ranges::any_of(kConsumers,
                               [action](const ConsumerRow& row) { return row.action == action; }) ||
           std::ranges::any_of(setterBindings(), [action](const SetterBinding& binding) {
               const protocol::CodeRow& row = protocol::rowOf(binding.code);
               return row.echo == protocol::EchoUse::Compared && row.action == action;
           });
}

std::intptr_t CTrelmoDlg::OnSerialChar(std::uintptr_t wParam, std::intptr_t lParam)
{
    // Bytes that arrive while the port is being released are not handled: the panel is going
    // offline, and a chain query or a resend would take the send slot from "$30;0*".
    if (lParam != m_nPort || m_bReleasing)
        return 0;
    const ByteDepth depth;

    const auto byte = static_cast<unsigned char>(wParam & 0xFF);
    if (m_handledReplies.take(byte))
        ++m_nRepliesHandled;
    const protocol::ByteEffect effect = protocol::acceptByte(m_receiver, byte);
    if (effect.mark == protocol::FrameMark::Opened)
        m_bFrameOpen = 1;
    else if (effect.mark == protocol::FrameMark::Closed)
        m_bFrameOpen = 0;
    if (effect.raiseEBox)
        messageBox(Text(res::Str::RefusalBox), fw::BoxButtons::Ok, fw::BoxIcon::None);
    if (!effect.dispatch)
        return 0;

    m_iconLink.setIcon(m_hIconBigGreen);
    m_bReplySeen = 1;
    const protocol::ReplyCuts cuts = protocol::takeCuts(m_receiver);
    const protocol::ReplyRow& row = protocol::replyRow(protocol::toNumber(cuts.code));
    const std::string_view cut = protocol::replyCut(cuts, row.cut);
    runConsumer(*this, row, cut);
    HandOutReply(row.action, cut);
    if (row.rearms) {
        m_commandWatch.disarm(); // the command is settled: its reply is no longer waited for
        m_clock.setTimer(this, protocol::TIMER_POLL, protocol::kSlowPollMs);
        m_clock.setTimer(this, protocol::TIMER_WATCHDOG, protocol::kSlowWatchdogMs);
    }
    if (row.confirms)
        m_bUserCommand = 0;
    if (row.nextStep != protocol::kStepUnchanged)
        m_receiver.nNextStep = row.nextStep;
    protocol::clearBody(m_receiver);
    if (row.nextStep != protocol::kStepUnchanged) // a chain's reply
        m_statusChain.answered(m_clock.nowMs(), protocol::answersStatusChain(row.code));

    if (m_bUserCommand)
        return 0;
    const protocol::ChainStep step = protocol::chainStep(m_receiver.nNextStep);
    switch (step.action) {
    case protocol::StepAction::SendQuery:
        (void)m_port.QueueSend(step.query);
        m_statusChain.asked(m_clock.nowMs(), step.chain == protocol::Chain::Status);
        break;
    case protocol::StepAction::FinishReadout:
        updateData(false);
        showFeedback(*this, Text(res::Str::GuiInitialized));
        EnableAfterInit();
        m_receiver.nNextStep = protocol::kStepIdle;
        break;
    case protocol::StepAction::Idle:
        break;
    }
    return 0;
}

} // namespace panel
