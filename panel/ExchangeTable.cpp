// The data exchange between the panel's members and its controls, as one table in the order
// of the model: control bindings, numbers with their range checks, texts.
#include "fw/widgets/DataExchange.h"
#include "panel/AlarmRows.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/Setters.h"
#include "protocol/SysParamBlock.h"
#include "res/resource.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace panel {

namespace {

// Only the pointer that matches the row's kind is set; the other two stay null, and min and max
// matter only when checked is true.
struct ExchangeRow
{
    enum class Kind
    {
        Control,
        Number,
        Text
    } kind;
    int id;
    fw::Control* control = nullptr;
    unsigned* number = nullptr;
    QString* text = nullptr;
    unsigned min = 0;
    unsigned max = std::numeric_limits<unsigned>::max();
    bool checked = false; // numbers: run the range check
};

// Aggregate order puts control third, so number, text and the range keep their defaults.
ExchangeRow bind(int id, fw::Control& control)
{
    return {ExchangeRow::Kind::Control, id, &control};
}

// checked is true, so the exchange loop sends this row through dx.number with min and max.
ExchangeRow number(int id, unsigned& value, unsigned min, unsigned max)
{
    return {ExchangeRow::Kind::Number, id, nullptr, &value, nullptr, min, max, true};
}

// A setting's edit, checked against the range of the setter table's row (one the row has).
ExchangeRow number(int id, unsigned& value, const std::optional<protocol::ValueRange>& range)
{
    return number(id, value, static_cast<unsigned>(range->min), static_cast<unsigned>(range->max));
}

// Rows built here keep checked false, so the loop exchanges them through dx.text with no range
// check.
ExchangeRow plainNumber(int id, unsigned& value)
{
    return {ExchangeRow::Kind::Number, id, nullptr, &value};
}

ExchangeRow text(int id, QString& value)
{
    return {ExchangeRow::Kind::Text, id, nullptr, nullptr, &value};
}

// A field of the system-parameter block, checked against the block's own range for it.
ExchangeRow blockNumber(int id, unsigned& value, protocol::SysParamTarget target)
{
    // The target must have a row in kSysParamFields: the found row is dereferenced without
    // comparing it to end.
    const auto& fields = protocol::kSysParamFields;
    const auto field = std::ranges::find(fields, target, &protocol::SysParamField::target);
    return number(id, value, static_cast<unsigned>(field->minValue), static_cast<unsigned>(field->maxValue));
}

// Every cutoff edit shares the one range of the block's Cutoff field, whichever index it binds.
ExchangeRow cutoffNumber(int id, unsigned& value)
{
    return blockNumber(id, value, protocol::SysParamTarget::Cutoff);
}

} // namespace

void CTrelmoDlg::DoDataExchange(fw::DataExchange& dx)
{
    // Rows are exchanged in this vector's order, and the exchange stops at the first failing row,
    // so the order decides which fields are still exchanged after a bad entry.
    std::vector<ExchangeRow> rows = {
        bind(IDC_LINK_LAMP, m_iconLink),
        bind(IDC_EXT_PRR, m_chkExtPrr),
        bind(IDC_PORT, m_cbPort),
        text(IDC_OPERATE_PROMPT, m_strOperatePrompt),
        number(IDC_POWER, m_nPower, protocol::kSetterPower.range),
        number(IDC_PRR, m_nPrr, protocol::kSetterPrr.range), // 4001, not 4000: the set-point accepts one more
        number(IDC_PULSE_WIDTH, m_nPulseWidth, protocol::kSetterPulseWidth.range),
        number(IDC_DEF_PRR, m_nDefPrr, protocol::kSetterDefPrr.range),
        number(IDC_DEF_PULSE, m_nDefPulse, protocol::kSetterDefPulse.range),
        blockNumber(IDC_POW_MARK, m_nPowMark, protocol::SysParamTarget::PowMark),
        number(IDC_DEF_SIMMER, m_nDefSimmer, protocol::kSetterDefSimmer.range),
        blockNumber(IDC_PRE_MARK, m_nPreMark, protocol::SysParamTarget::PreMark),
        blockNumber(IDC_PRE_SIMMER, m_nPreSimmer, protocol::SysParamTarget::PreSimmer),
    };
    // The cutoffs are not exchanged in index order: 0 to 4 first, then 14 and 15, then 5 to 13,
    // and 16 to 19 near the end.
    const int cutoffEditsFirst[] = {IDC_CUTOFF_0, IDC_CUTOFF_1, IDC_CUTOFF_2, IDC_CUTOFF_3, IDC_CUTOFF_4};
    for (int i = 0; i < 5; ++i)
        rows.push_back(cutoffNumber(cutoffEditsFirst[i], m_nCutoff[static_cast<std::size_t>(i)]));
    rows.push_back(cutoffNumber(IDC_CUTOFF_14, m_nCutoff[14]));
    rows.push_back(cutoffNumber(IDC_CUTOFF_15, m_nCutoff[15]));
    const int cutoffEditsMiddle[] = {IDC_CUTOFF_5,  IDC_CUTOFF_6,  IDC_CUTOFF_7,  IDC_CUTOFF_8, IDC_CUTOFF_9,
                                     IDC_CUTOFF_10, IDC_CUTOFF_11, IDC_CUTOFF_12, IDC_CUTOFF_13};
    // Edit IDC_CUTOFF_5 plus i binds m_nCutoff[5 + i]: i = 0 gives index 5, i = 8 gives index 13.
    for (int i = 0; i < 9; ++i)
        rows.push_back(cutoffNumber(cutoffEditsMiddle[i], m_nCutoff[static_cast<std::size_t>(5 + i)]));
    rows.insert(rows.end(),
                {
                    blockNumber(IDC_PUMP_TEMP_H, m_nPumpTempH, protocol::SysParamTarget::PumpTempH),
                    blockNumber(IDC_BOARD_TEMP_H, m_nBoardTempH, protocol::SysParamTarget::BoardTempH),
                    number(IDC_FAN_H, m_nFanH,
                           protocol::kSetterFanH.range), // the labels read (0-99); the laser takes up to 300
                    number(IDC_FAN_L, m_nFanL, protocol::kSetterFanL.range),
                    bind(IDC_PIN9, m_chkPin9),
                    bind(IDC_PIN23, m_chkPin23),
                    bind(IDC_LASER_ON_LAMP, m_iconLaserOn),
                    bind(IDC_GUI_POWER, m_chkGuiPower),
                    bind(IDC_GUI_PULSE_WIDTH, m_chkGuiPulse),
                    bind(IDC_GUI_PRR, m_chkGuiPrr),
                    bind(IDC_GUI_EMISSION, m_chkGuiPa),
                });
    const int db25Lamps[] = {IDC_DB25_D0, IDC_DB25_D1, IDC_DB25_D2, IDC_DB25_D3,
                             IDC_DB25_D4, IDC_DB25_D5, IDC_DB25_D6, IDC_DB25_D7};
    // The lamp of bit n binds m_iconDb25[n], so the two arrays must stay the same length and
    // order.
    for (std::size_t bit = 0; bit < std::size(db25Lamps); ++bit)
        rows.push_back(bind(db25Lamps[bit], m_iconDb25[bit]));
    rows.push_back(text(IDC_FIRMWARE, m_strFirmware));
    // Row i of kAlarmRows pairs its count edit with m_nAlarmCount[i]; the counts take no range
    // check.
    for (std::size_t i = 0; i < kAlarmRows.size(); ++i)
        rows.push_back(plainNumber(kAlarmRows[i].countId, m_nAlarmCount[i]));
    rows.insert(rows.end(), {
                                plainNumber(IDC_SIMMER_MAX, m_nSimmerMax),
                                blockNumber(IDC_POW_SIM_H, m_nPowSimH, protocol::SysParamTarget::PowSimH),
                                bind(IDC_DB25_PA, m_iconPa),
                                bind(IDC_DB25_MO, m_iconMo),
                            });
    // Same index as the counts above: the lamp of alarm row i binds m_iconAlarm[i].
    for (std::size_t i = 0; i < kAlarmRows.size(); ++i)
        rows.push_back(bind(kAlarmRows[i].lampId, m_iconAlarm[i]));
    rows.insert(rows.end(),
                {
                    bind(IDC_SELECT_ALL, m_chkSelectAll),
                    bind(IDC_LASER_OFF_LAMP, m_iconLaserOff),
                    bind(IDC_LANGUAGE, m_btnLanguage),
                    blockNumber(IDC_LASER_BIAS, m_nLaserBias, protocol::SysParamTarget::LaserBias),
                    text(IDC_ACCESS_CODE, m_strAccessCode),
                    cutoffNumber(IDC_CUTOFF_16, m_nCutoff[16]),
                    cutoffNumber(IDC_CUTOFF_17, m_nCutoff[17]),
                    cutoffNumber(IDC_CUTOFF_18, m_nCutoff[18]),
                    cutoffNumber(IDC_CUTOFF_19, m_nCutoff[19]),
                    number(IDC_SLOPE, m_nSlope, 0, 999),
                    number(IDC_INTERCEPT, m_nIntercept, 0, 999),
                    text(IDC_SN, m_strSN),
                });

    // Each row calls exactly one exchange function chosen by its kind.
    for (const ExchangeRow& row : rows) {
        switch (row.kind) {
        case ExchangeRow::Kind::Control:
            dx.control(row.id, *row.control);
            break;
        case ExchangeRow::Kind::Number:
            if (row.checked)
                dx.number(row.id, *row.number, row.min, row.max);
            else
                dx.text(row.id, *row.number);
            break;
        case ExchangeRow::Kind::Text:
            dx.text(row.id, *row.text);
            break;
        }
        // Stopping here keeps any row after the failing one from being exchanged in this pass.
        if (dx.failed())
            return;
    }
}

// Forwards to DoDataExchange, so both entry points exchange the same rows.
void CTrelmoDlg::exchangeData(fw::DataExchange& dx)
{
    DoDataExchange(dx);
}

} // namespace panel
