// Status indicators: the DB25 pin lamps, the alarm lamps and the alarm counters.
#include "panel/AlarmRows.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/StatusDecoders.h"

namespace panel {

void CTrelmoDlg::ShowDb25Pins(int value)
{
    const auto on = protocol::db25Lamps(value);
    for (int k = protocol::kDb25Pins - 1; k >= 0; --k) {
        const auto pin = static_cast<std::size_t>(k);
        m_iconDb25[pin].setIcon(on[pin] ? m_hIconGreen : m_hIconGray);
    }
}

void CTrelmoDlg::ShowAlarmFlags(std::string_view payload)
{
    const auto on = protocol::alarmFlags(payload);
    for (std::size_t i = 0; i < on.size(); ++i)
        m_iconAlarm[i].setIcon(on[i] ? m_hIconRed : m_hIconGray);
}

void CTrelmoDlg::ParseAlarmCounts(std::string_view payload)
{
    // Only the members change; the statics show them at the next transfer to the controls.
    const auto counts = protocol::alarmCounts(payload);
    for (std::size_t i = 0; i < counts.size(); ++i)
        m_nAlarmCount[i] = static_cast<unsigned>(counts[i]);
}

void CTrelmoDlg::ClearAlarmCountDisplay()
{
    // The members keep their values until the controls are next read back into them.
    for (const AlarmRow& alarm : kAlarmRows)
        setItemText(alarm.countId, QStringLiteral("0"));
}

} // namespace panel
