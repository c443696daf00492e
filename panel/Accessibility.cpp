// Accessible names of the controls that show no caption of their own (edits, lamps, value
// fields), composed from the captions beside them so that they follow the language switch. The
// edits of bound settings and the alarms' lamps and counters are named from their rows
// (SetterTable.h, AlarmRows.h).
// Lamps describe their state through the description the window layer keeps with each icon.
#include "panel/AlarmRows.h"
#include "panel/CTrelmoDlg.h"
#include "panel/SetterTable.h"
#include "res/resource.h"

#include <QStringList>

namespace panel {

namespace {

using res::Str;

struct AccessibleNameRow
{
    int id;
    int label = 0;               // a control whose caption names this one
    int secondLabel = 0;         // a further caption (the pulse width of a cut-off entry)
    const char* fixed = nullptr; // a name part that is the same in both languages
    Str extra = Str::Count;      // a translated name part; Count for none
};

constexpr AccessibleNameRow kNames[] = {
    {IDC_PORT, 0, 0, nullptr, Str::A11yPort},
    {IDC_LINK_LAMP, 0, 0, nullptr, Str::A11yLinkLamp},
    {IDC_LANGUAGE, 0, 0, nullptr, Str::A11yLanguageButton},
    {IDC_LASER_ON_LAMP, 0, 0, nullptr, Str::A11yLaserOnLamp},
    {IDC_LASER_OFF_LAMP, 0, 0, nullptr, Str::A11yLaserOffLamp},
    {IDC_OPERATE_PROMPT, IDC_FRAME_OPERATE_PROMPT},
    {IDC_FEEDBACK_PROMPT, IDC_FRAME_FEEDBACK_PROMPT},
    {IDC_SIMMER_MAX, IDC_DEF_SIMMER_LABEL, 0, nullptr, Str::A11ySimmerMax},
    {IDC_ACCESS_CODE, IDC_ACCESS_CODE_LABEL},
    {IDC_PRE_SIMMER, IDC_PRE_SIMMER_LABEL},
    {IDC_PRE_MARK, IDC_PRE_MARK_LABEL},
    {IDC_BOARD_TEMP_H, IDC_BOARD_TEMP_H_LABEL},
    {IDC_LASER_BIAS, IDC_LASER_BIAS_LABEL},
    {IDC_POW_MARK, IDC_POW_MARK_LABEL},
    {IDC_POW_SIM_H, IDC_POW_SIM_H_LABEL},
    {IDC_PUMP_TEMP_H, IDC_PUMP_TEMP_H_LABEL},
    {IDC_CUTOFF_14, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_1NS},
    {IDC_CUTOFF_0, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_2NS},
    {IDC_CUTOFF_15, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_4NS},
    {IDC_CUTOFF_1, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_6NS},
    {IDC_CUTOFF_2, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_9NS},
    {IDC_CUTOFF_5, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_13NS},
    {IDC_CUTOFF_3, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_20NS},
    {IDC_CUTOFF_4, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_30NS},
    {IDC_CUTOFF_6, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_45NS},
    {IDC_CUTOFF_7, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_55NS},
    {IDC_CUTOFF_8, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_60NS},
    {IDC_CUTOFF_9, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_80NS},
    {IDC_CUTOFF_10, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_100NS},
    {IDC_CUTOFF_11, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_150NS},
    {IDC_CUTOFF_12, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_200NS},
    {IDC_CUTOFF_13, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_250NS},
    {IDC_CUTOFF_16, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_350},
    {IDC_CUTOFF_17, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_500},
    {IDC_CUTOFF_18, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_C},
    {IDC_CUTOFF_19, IDC_FRAME_CUTOFF, IDC_CUTOFF_LABEL_D},
    {IDC_DB25_D7, 0, 0, "DB25-D7", Str::A11yLamp},
    {IDC_DB25_D6, 0, 0, "DB25-D6", Str::A11yLamp},
    {IDC_DB25_D5, 0, 0, "DB25-D5", Str::A11yLamp},
    {IDC_DB25_D4, 0, 0, "DB25-D4", Str::A11yLamp},
    {IDC_DB25_D3, 0, 0, "DB25-D3", Str::A11yLamp},
    {IDC_DB25_D2, 0, 0, "DB25-D2", Str::A11yLamp},
    {IDC_DB25_D1, 0, 0, "DB25-D1", Str::A11yLamp},
    {IDC_DB25_D0, 0, 0, "DB25-D0", Str::A11yLamp},
    {IDC_DB25_PA, 0, 0, "DB25-PA", Str::A11yLamp},
    {IDC_DB25_MO, 0, 0, "DB25-MO", Str::A11yLamp},
    {IDC_FIRMWARE, IDC_FRAME_FIRMWARE},
    {IDC_LIVE_POWER, IDC_LIVE_POWER_LABEL, 0, nullptr, Str::A11yReading},
    {IDC_LIVE_BOARD_TEMP, IDC_LIVE_BOARD_TEMP_LABEL, 0, nullptr, Str::A11yReading},
    {IDC_LIVE_PUMP_TEMP, IDC_LIVE_PUMP_TEMP_LABEL, 0, nullptr, Str::A11yReading},
    {IDC_LIVE_PULSE_WIDTH, IDC_LIVE_PULSE_WIDTH_LABEL, 0, nullptr, Str::A11yReading},
    {IDC_LIVE_PRR, IDC_LIVE_PRR_LABEL, 0, nullptr, Str::A11yReading},
};

// The units of the readings, carried in their descriptions ("37 %", "42 ℃").
struct ValueUnitRow
{
    int id;
    const char* unit;
};

constexpr ValueUnitRow kUnits[] = {
    {IDC_LIVE_POWER, "%"},        {IDC_LIVE_BOARD_TEMP, "℃"}, {IDC_LIVE_PUMP_TEMP, "℃"},
    {IDC_LIVE_PULSE_WIDTH, "ns"}, {IDC_LIVE_PRR, "kHz"},
};

// A caption used as a name part loses its trailing colon.
QString namePart(QString caption)
{
    while (caption.endsWith(u':') || caption.endsWith(QChar(0xFF1A)))
        caption.chop(1);
    return caption.trimmed();
}

} // namespace

void CTrelmoDlg::RefreshAccessibleNames()
{
    const auto nameOf = [this](const AccessibleNameRow& row) {
        QStringList parts;
        for (int label : {row.label, row.secondLabel}) {
            if (label != 0)
                parts << namePart(itemText(label));
        }
        if (row.fixed)
            parts << QString::fromUtf8(row.fixed);
        if (row.extra != Str::Count)
            parts << Text(row.extra);
        parts.removeAll(QString());
        return parts.join(u' ');
    };
    for (const AccessibleNameRow& row : kNames)
        setItemAccessibleName(row.id, nameOf(row));
    // The edits of bound settings are named by their rows (SetterTable.h).
    for (const SetterBinding& binding : setterBindings()) {
        if (binding.nameLabel != 0)
            setItemAccessibleName(binding.controlId, nameOf({binding.controlId, binding.nameLabel, 0, nullptr,
                                                             binding.nameExtra}));
    }
    // Each alarm's lamp and counter are named by its caption.
    for (const AlarmRow& alarm : kAlarmRows) {
        setItemAccessibleName(alarm.lampId, nameOf({alarm.lampId, alarm.labelId, 0, nullptr, Str::A11yLamp}));
        setItemAccessibleName(alarm.countId,
                              nameOf({alarm.countId, alarm.labelId, 0, nullptr, Str::A11yCount}));
    }
    for (const ValueUnitRow& row : kUnits)
        setItemValueUnit(row.id, QString::fromUtf8(row.unit));
    refreshIconDescriptions();
}

} // namespace panel
