// The panel's message map: 33 entries in a fixed order, each routing one window message or one
// control notification to its handler. A setting's control that no entry names is routed by its
// binding row (SetterTable.h), so that a new setting needs no entry and no handler of its own.
#include "panel/CTrelmoDlg.h"
#include "panel/SetterTable.h"
#include "res/resource.h"
#include "serial/SerialMessages.h"

#include <algorithm>

namespace panel {

namespace {

using fw::EventKind;

// Adapts a handler that takes no arguments to the table's route signature: the event is not used
// and the message result is always 0.
template <void (CTrelmoDlg::*Handler)()> std::intptr_t run(CTrelmoDlg& dlg, const fw::Event&)
{
    (dlg.*Handler)();
    return 0;
}

// One entry serves every timer, so the tick's id is passed on and OnTimer tells the timers apart.
std::intptr_t runTimer(CTrelmoDlg& dlg, const fw::Event& event)
{
    dlg.OnTimer(event.id);
    return 0;
}

// The event's id is handed over as the system command and its lParam goes with it unchanged.
std::intptr_t runSysCommand(CTrelmoDlg& dlg, const fw::Event& event)
{
    dlg.OnSysCommand(static_cast<unsigned>(event.id), event.lParam);
    return 0;
}

// The message result is the id of the icon OnQueryDragIcon returns, not 0 as for the other
// entries.
std::intptr_t runQueryDragIcon(CTrelmoDlg& dlg, const fw::Event&)
{
    return dlg.OnQueryDragIcon().id;
}

// Unlike the other adapters, the result is whatever OnSerialChar returns for the character
// message.
std::intptr_t runSerialChar(CTrelmoDlg& dlg, const fw::Event& event)
{
    return dlg.OnSerialChar(event.wParam, event.lParam);
}

// Builds a row for a handler without arguments: the name is the stringized handler, and the route
// is run instantiated for that member.
#define ENTRY(kind, id, handler)                                                                             \
    {                                                                                                        \
        kind, id, #handler, &run<&CTrelmoDlg::handler>                                                       \
    }

// routeEvent takes the first matching row and reports its position, so the order fixes both which
// handler wins and the index returned; kind-only rows (timer, system command, paint, drag icon)
// match any id of their kind.
constexpr PanelEventEntry kEventTable[] = {
    {EventKind::Timer, 0, "OnTimer", &runTimer},
    {EventKind::SysCommand, 0, "OnSysCommand", &runSysCommand},
    ENTRY(EventKind::Paint, 0, OnPaint),
    {EventKind::QueryDragIcon, 0, "OnQueryDragIcon", &runQueryDragIcon},
    {EventKind::Message, serial::WM_SERIAL_CHAR, "OnSerialChar", &runSerialChar},
    ENTRY(EventKind::Clicked, IDC_CONNECT, OnConnect),
    ENTRY(EventKind::Clicked, IDC_UPDATE_PARAMS, OnBnClickedUpdateParams),
    ENTRY(EventKind::Clicked, IDC_LANGUAGE, OnBnClickedLanguage),
    ENTRY(EventKind::Clicked, IDC_LASER_SWITCH, OnLaserSwitch),
    ENTRY(EventKind::Clicked, IDC_SAVE_MODE, OnSaveMode),
    ENTRY(EventKind::Clicked, IDC_SELECT_ALL, OnSelectAll),
    ENTRY(EventKind::Changed, IDC_POWER, OnChangePower),
    ENTRY(EventKind::Clicked, IDC_GUI_POWER, OnGuiPower),
    ENTRY(EventKind::Changed, IDC_PRR, OnChangePrr),
    ENTRY(EventKind::Clicked, IDC_GUI_PRR, OnGuiPrr),
    ENTRY(EventKind::Clicked, IDC_GUI_PULSE_WIDTH, OnGuiPulseWidth),
    ENTRY(EventKind::Clicked, IDC_GUI_EMISSION, OnGuiEmission),
    ENTRY(EventKind::Changed, IDC_SN, OnChangeSn),
    ENTRY(EventKind::Changed, IDC_PULSE_WIDTH, OnChangePulseWidth),
    ENTRY(EventKind::Changed, IDC_DEF_SIMMER, OnChangeDefSimmer),
    ENTRY(EventKind::Changed, IDC_DEF_PULSE, OnChangeDefPulse),
    ENTRY(EventKind::Changed, IDC_DEF_PRR, OnChangeDefPrr),
    ENTRY(EventKind::Clicked, IDC_EXT_PRR, OnClickExtPrr),
    ENTRY(EventKind::Clicked, IDC_CLEAR_ALARMS, OnClickClearAlarms),
    ENTRY(EventKind::Clicked, IDOK, OnOK),
    ENTRY(EventKind::Changed, IDC_ACCESS_CODE, OnEnChangeAccessCode),
    ENTRY(EventKind::Changed, IDC_SLOPE, OnChangeSlope),
    ENTRY(EventKind::Changed, IDC_INTERCEPT, OnChangeIntercept),
    ENTRY(EventKind::Clicked, IDC_PIN9, OnClickPin9),
    ENTRY(EventKind::Clicked, IDC_PIN23, OnClickPin23),
    ENTRY(EventKind::Changed, IDC_FAN_L, OnChangeFanL),
    ENTRY(EventKind::Changed, IDC_FAN_H, OnChangeFanH),
    ENTRY(EventKind::Clicked, IDC_GUIDE, OnClickGuide),
};

#undef ENTRY

// An entry added or removed without updating this count fails to compile; the indices of setter
// bindings in routeEvent start right after these 33.
static_assert(std::size(kEventTable) == 33);

// Messages and ticks match by kind alone (the handler sorts out the id); notifications and
// numbered messages by kind and id.
bool matches(const PanelEventEntry& entry, const fw::Event& event)
{
    if (entry.kind != event.kind)
        return false;
    // For these kinds the entry's id of 0 is never compared, so one row takes every event of that
    // kind.
    switch (entry.kind) {
    case EventKind::Timer:
    case EventKind::SysCommand:
    case EventKind::Paint:
    case EventKind::QueryDragIcon:
        return true;
    default:
        return entry.id == event.id;
    }
}

} // namespace

std::span<const PanelEventEntry> CTrelmoDlg::eventTable()
{
    return kEventTable;
}

// The return value is the table row's index, or 33 plus the binding's position in setterBindings()
// (the third binding gives 35), or -1 when nothing handles the event, in which case result is left
// untouched.
int CTrelmoDlg::routeEvent(const fw::Event& event, std::intptr_t& result)
{
    const auto found = std::find_if(std::begin(kEventTable), std::end(kEventTable),
                                    [&](const PanelEventEntry& entry) { return matches(entry, event); });
    if (found != std::end(kEventTable)) {
        result = found->route(*this, event);
        return static_cast<int>(found - std::begin(kEventTable));
    }
    // Only where the table has no entry: a control is routed once.
    if (const SetterBinding* binding = sentBy(event.kind, event.id)) {
        runSetter(*this, *binding);
        result = 0;
        return static_cast<int>(std::size(kEventTable)) + static_cast<int>(binding - setterBindings().data());
    }
    return -1;
}

} // namespace panel
