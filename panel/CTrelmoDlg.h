// The panel: the program's one main window (template 102) and the whole state of its work with
// the laser. Each concern's handlers live in their own source file (Connect, ReplyDispatch,
// LinkTimerHandlers, StatusLamps, Emission, SetterHandlers, ServiceArea, Language, Chrome); this header
// declares every member with its start value and the event table that routes to the handlers.
#pragma once

#include "fw/core/Clock.h"
#include "fw/core/MessageBoxes.h"
#include "fw/core/MessageTarget.h"
#include "fw/widgets/Controls.h"
#include "fw/widgets/Dialog.h"
#include "panel/CommandTracker.h"
#include "panel/CommandWatch.h"
#include "panel/FleetHooks.h"
#include "panel/PortList.h"
#include "panel/PublishHooks.h"
#include "panel/ServiceRecordHooks.h"
#include "protocol/LinkWatchdog.h"
#include "protocol/Receiver.h"
#include "protocol/StatusAssembler.h"
#include "protocol/StatusChainGate.h"
#include "protocol/StatusDecoders.h"
#include "res/StringTable.h"
#include "serial/SerialPort.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;

namespace panel {

class CTrelmoDlg;

// One entry of the panel's event table: the event it answers and the handler it runs.
struct PanelEventEntry
{
    fw::EventKind kind;
    int id; // control id, message number or 0
    const char* handlerName;
    std::intptr_t (*route)(CTrelmoDlg& dlg, const fw::Event& event);
};

class CTrelmoDlg : public fw::Dialog, public fw::MessageTarget, public fw::TimerClient
{
    Q_OBJECT

public:
    explicit CTrelmoDlg(fw::Clock& clock = fw::systemClock(),
                        fw::MessageBoxes& boxes = fw::systemMessageBoxes(), QWidget* parent = nullptr);
    ~CTrelmoDlg() override;

    // The 33 entries, in the order of the message map. A bound setting's control that no entry
    // names reaches its binding row (SetterTable.h); `routed` reports it with the row's index
    // after the table's last entry.
    [[nodiscard]] static std::span<const PanelEventEntry> eventTable();

    // fw::MessageTarget: the serial port's notifications; only WM_SERIAL_CHAR is handled.
    std::intptr_t onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    // fw::TimerClient: window timer ticks.
    void timerTicked(int id) override;

    // The text of `id` in the language shown now.
    [[nodiscard]] QString Text(res::Str id) const;
    [[nodiscard]] fw::Clock& clock() const { return m_clock; }

    // Start-up (13 steps) and the data exchange in the order of the model.
    bool OnInitDialog();
    void DoDataExchange(fw::DataExchange& dx);

    // Enable and disable groups.
    void DisableAllControls();
    void DisableForEmission();
    void EnableAfterEmission();
    void DisablePaGroup();
    void EnablePaGroup();
    void EnableAfterInit();
    // Whether emission, switched on from the panel, holds this control disabled.
    [[nodiscard]] bool IsLockedByEmission(int id) const;

    // Window chrome.
    void OnSysCommand(unsigned nID, std::intptr_t lParam);
    void OnPaint();
    [[nodiscard]] const fw::Icon& OnQueryDragIcon() const;
    void OnOK();
    bool PreTranslateMessage(int key);
    // F1 opens the about box: a desktop whose window manager shows no system menu reaches it so.
    void SetUpHelpKey();
    // The system menu's keys with their entries ("Ctrl+T  Trend"), as the about box lists them.
    [[nodiscard]] QStringList SystemMenuKeys() const;
    // A request from outside the window to end the program (a termination signal): the open
    // boxes are answered as Esc would (OK, Cancel), then the window closes.
    void CloseOnRequest();
    // Every way of closing the window ends here: while connected it is a disconnect first, so
    // that the laser is told emission off and the port and its lock are released.
    void done(int result) override;
    // Whether the window manager asked to close the window while a box was up: the window
    // closes once the box is answered.
    [[nodiscard]] bool isCloseDeferred() const { return m_bCloseWhenAnswered != 0; }

    // Link: receiver, connect, timers.
    std::intptr_t OnSerialChar(std::uintptr_t wParam, std::intptr_t lParam);
    // The reply receiver: the body being received and the pending chain step.
    [[nodiscard]] const protocol::ReceiverState& receiver() const { return m_receiver; }
    void OnConnect();
    void OnTimer(int nIDEvent);
    // The port says its device went away: offline exactly as a disconnect, with one message.
    void OnLinkLost();

    // System-parameter block: read by query 88, written by command 66.
    void ParseSysParamBlock(std::string_view body);
    void SendSysParamFrame(std::string_view block);

    // Status indicators.
    void ShowDb25Pins(int value);
    void ShowAlarmFlags(std::string_view payload);
    void ParseAlarmCounts(std::string_view payload);
    void ClearAlarmCountDisplay();

    // Emission and control mode.
    void OnLaserSwitch();
    void OnSaveMode();
    void OnSelectAll();
    void OnGuiPower();
    void OnGuiPrr();
    void OnGuiPulseWidth();
    void OnGuiEmission();
    void ShowControlMode(int mode);
    void ConfirmControlMode(std::string_view payload);
    void ConfirmLaserSwitch(std::string_view payload);
    void ResendLaserSwitch();

    // Parameter setters: thin entries into their binding rows (SetterTable.h), which also take
    // their echoes from the reply router.
    void OnChangePower();
    void OnChangePrr();
    void OnChangePulseWidth();
    void OnChangeSn();
    void OnChangeDefSimmer();
    void OnChangeDefPulse();
    void OnChangeDefPrr();
    void OnClickExtPrr();
    void OnClickClearAlarms();
    void OnChangeSlope();
    void OnChangeIntercept();
    void OnClickPin9();
    void OnClickPin23();
    void OnChangeFanL();
    void OnChangeFanH();
    void OnClickGuide();

    // Service area.
    void OnEnChangeAccessCode();
    void OnBnClickedUpdateParams();
    void ConfirmSysParams(std::string_view payload);

    // Language switch: the button toggles and remembers the language; ShowLanguage shows one.
    void OnBnClickedLanguage();
    void ShowLanguage(int english);
    // Every message box's buttons follow the language shown (the port's own box too).
    void ShowBoxButtonsInLanguage();

    // Service record: set before the window is created; the panel then offers its two system-
    // menu entries and hands out every completed status chain and read-out.
    void SetServiceRecord(ServiceRecordHooks* hooks) { m_pServiceRecord = hooks; }
    void OnServiceRecordCommand(unsigned nID);
    // The entries' texts follow the language and the recording state.
    void RefreshServiceRecordItems();

    // Whether the port list marks a device "no access"; tests stand in for the system's answer,
    // which never refuses root.
    void SetPortAccessCheck(std::function<bool(const std::string& device)> denied)
    {
        m_portDenied = std::move(denied);
    }
    [[nodiscard]] static bool PortDeniedToUser(const std::string& device);
    // Fleet window: set before the window is created; the panel then offers its system-menu entry.
    void SetFleet(FleetHooks* hooks) { m_pFleet = hooks; }
    // Publishing to an MQTT broker: set before the window is created; the panel then offers its
    // system-menu entry, whose text the publisher refreshes as its state changes.
    void SetPublishing(PublishHooks* hooks) { m_pPublishing = hooks; }
    void OnPublishCommand();
    void RefreshPublishItem();

    // Owned objects and icons. The port comes first, so that it is destroyed last: destroying it
    // stops its monitor thread and closes the line.
    serial::CSerialPort m_port;
    fw::Icon m_hIcon;         // icon 128: window icon, minimised drawing, drag icon
    fw::Icon m_hIconBigGray;  // icon 134
    fw::Icon m_hIconBigGreen; // icon 135
    fw::Icon m_hIconRed;      // icon 137
    fw::Icon m_hIconGray;     // icon 138
    fw::Icon m_hIconGreen;    // icon 139
    fw::Icon m_hIconChinese;  // icon 140
    fw::Icon m_hIconEnglish;  // icon 144

    // Flags (0 or 1).
    int m_bPortOpen = 0;
    int m_nPort = 1;
    int m_bEnglish = 0;
    int m_bConnected = 0;
    int m_bReplySeen = 0;
    int m_bLaserOn = 0;
    int m_bGuideOn = 0;
    int m_bUserCommand = 0;
    int m_bFrameOpen = 0;

    // Values exchanged with the controls.
    QString m_strOperatePrompt;
    unsigned m_nPower = 0;
    unsigned m_nPrr = 50;
    unsigned m_nPulseWidth = 200;
    unsigned m_nDefPrr = 40;
    unsigned m_nDefPulse = 200;
    unsigned m_nPowMark = 100;
    unsigned m_nDefSimmer = 20;
    unsigned m_nPreMark = 220;
    unsigned m_nPreSimmer = 80;
    // Indexed in the order of the system-parameter block.
    std::array<unsigned, 20> m_nCutoff = {850, 320, 210, 115, 90, 150, 75, 65, 65, 60,
                                          55,  45,  45,  40,  0,  0,   0,  0,  0,  0};
    unsigned m_nPumpTempH = 50;
    unsigned m_nBoardTempH = 50;
    unsigned m_nFanH = 36;
    unsigned m_nFanL = 27;
    QString m_strFirmware;
    std::array<unsigned, protocol::kAlarmCount> m_nAlarmCount = {};
    unsigned m_nSimmerMax = 0;
    unsigned m_nPowSimH = 40;
    unsigned m_nLaserBias = 0;
    QString m_strAccessCode;
    unsigned m_nSlope = 0;
    unsigned m_nIntercept = 0;
    QString m_strSN;

    // Controls bound by the data exchange.
    fw::IconStatic m_iconLink;
    fw::Button m_chkExtPrr;
    fw::ComboBox m_cbPort;
    fw::Button m_chkPin9;
    fw::Button m_chkPin23;
    fw::IconStatic m_iconLaserOn;
    fw::Button m_chkGuiPower;
    fw::Button m_chkGuiPulse;
    fw::Button m_chkGuiPrr;
    fw::Button m_chkGuiPa;
    std::array<fw::IconStatic, protocol::kDb25Pins> m_iconDb25; // entry i shows bit i (D0 to D7)
    fw::IconStatic m_iconPa;
    fw::IconStatic m_iconMo;
    std::array<fw::IconStatic, protocol::kAlarmCount> m_iconAlarm;
    fw::Button m_chkSelectAll;
    fw::IconStatic m_iconLaserOff;
    fw::Button m_btnLanguage;

    // Gives up an operator command whose reply does not come (see CommandWatch.h).
    CommandWatch m_commandWatch{*this};
    // Mismatch counts by code, the commands given up, the check boxes as the laser stated them.
    CommandTracker m_commands;

protected:
    // The window's one receiver, zero when the window is made: connect and disconnect never reset
    // it (the chain step survives a reconnect).
    protocol::ReceiverState m_receiver;

    bool setUpDialog() override;
    void exchangeData(fw::DataExchange& dx) override;
    int routeEvent(const fw::Event& event, std::intptr_t& result) override;
    bool preTranslateKey(int key) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    bool event(QEvent* event) override;
    fw::DataExchangePrompts dataExchangePrompts() const override;
    QString iconDescription(int iconId) const override;
    QString systemCommandText(unsigned commandId) const override;

private:
    // Accessible names follow the captions of the language shown.
    void RefreshAccessibleNames();

    // Link (panel/Connect.cpp, panel/PortSelector.cpp).
    void SetUpPortSelector();
    void ConnectAtStartIfAsked();
    // Lists the ports afresh; without the machine's ports (a quick list of COM1 to COM4) at start.
    void RefreshPortList(bool withMachinePorts = true);
    void ShowPortMarks(); // the "no access" marks in the language shown
    void ShowPortHint();  // the chosen port's mark as the box's tooltip and description
    void SelectStartPort(QComboBox& combo);
    [[nodiscard]] PortChoice CurrentPortChoice() const;
    [[nodiscard]] bool OpenChosenPort(const PortChoice& choice);
    void ReleaseLine(bool emissionOff);
    void ShowOffline();

    // Service record (panel/ServiceRecordMenu.cpp).
    void AppendServiceRecordItems();
    void HandOutReply(protocol::ReplyAction action, std::string_view cut);

    int m_bReleasing = 0;         // the port is being released: ticks and clicks must not re-enter
    int m_bCloseWhenAnswered = 0; // a window-manager close came while a box was up
    // The link watchdog judges complete replies, counted as the port reads them; replies handed to
    // the receiver are counted by the same rule (bytes can reach it by other ways than the port:
    // a replay, a test), and the link lives on the larger count.
    [[nodiscard]] std::uint64_t RepliesKnown() const;
    protocol::LinkWatchdog m_linkWatchdog;
    protocol::ReplyScanner m_handledReplies;
    std::uint64_t m_nRepliesHandled = 0;
    int m_bWindowHeldUp = 0; // a poll tick came late since the watchdog's last look
    // A poll tick starts a status chain only when the last one is not still awaited.
    protocol::StatusChainGate m_statusChain;
    ServiceRecordHooks* m_pServiceRecord = nullptr;

    // Fleet window (panel/Fleet.cpp).
    void AppendFleetItem();
    void ShowFleetInLanguage();
    FleetHooks* m_pFleet = nullptr;
    // Publishing (panel/Publishing.cpp).
    void AppendPublishItem();
    PublishHooks* m_pPublishing = nullptr;
    protocol::StatusAssembler m_statusAssembler;
    std::vector<PortItem> m_portItems;
    std::function<bool(const std::string& device)> m_portDenied = PortDeniedToUser;

    fw::Clock& m_clock;
};

} // namespace panel
