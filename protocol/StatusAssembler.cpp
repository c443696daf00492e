/*
 * Folds dispatched replies into one status sample and one read-out, keeping a bit mask per chain
 * of which replies have arrived. Each reply overwrites its own field and sets its bit, whatever
 * order it comes in. Only the chain's last reply checks the mask: a full mask completes the result
 * and clears the mask, and a partial one completes nothing.
 */
#include "protocol/StatusAssembler.h"

#include "protocol/Conversions.h"

namespace protocol {

namespace {

using A = ReplyAction;

// A read-out number as a status reading is read: none when the cut has no leading digit.
std::optional<int> leadingNumber(std::string_view cut)
{
    // toNumber is taken only when toReading finds a reading, so a cut without a leading digit
    // gives none rather than a number.
    return toReading(cut) ? std::optional<int>(toNumber(cut)) : std::nullopt;
}

// Each reply of a chain owns one bit; a chain is complete when all bits of its mask are set.
enum StatusBit : unsigned
{
    kDb25Bit = 1u << 0,
    kPowerBit = 1u << 1,
    kMoBit = 1u << 2,
    kPaBit = 1u << 3,
    kPulseBit = 1u << 4,
    kPrrBit = 1u << 5,
    kAlarmBit = 1u << 6,
    kPumpBit = 1u << 7,
    kBoardBit = 1u << 8,
    // The nine status bits together: (1 << 9) - 1 = 0x1FF.
    kAllStatus = (1u << 9) - 1
};

enum InfoBit : unsigned
{
    kSysParamsBit = 1u << 0,
    kSerialBit = 1u << 1,
    kFirmwareBit = 1u << 2,
    kCountsBit = 1u << 3,
    kDefSimmerBit = 1u << 4,
    kSimmerMaxBit = 1u << 5,
    kDefPrrBit = 1u << 6,
    kDefPulseBit = 1u << 7,
    kExtPrrBit = 1u << 8,
    kSlopeBit = 1u << 9,
    kInterceptBit = 1u << 10,
    kModeBit = 1u << 11,
    // The twelve read-out bits together: (1 << 12) - 1 = 0xFFF.
    kAllInfo = (1u << 12) - 1
};

// Packs the lamps back into an integer, lamp k into bit k; lamps 0 and 2 lit give 1 + 4 = 5.
int db25Value(std::string_view cut)
{
    const auto lamps = db25Lamps(toNumber(cut));
    int value = 0;
    for (std::size_t k = 0; k < lamps.size(); ++k)
        value |= lamps[k] ? 1 << k : 0;
    return value;
}

} // namespace

StatusAssembler::Completed StatusAssembler::accept(ReplyAction action, std::string_view cut,
                                                   SampleClock::time_point now)
{
    switch (action) {
    case A::Db25Pins:
        m_sample.db25 = db25Value(cut);
        m_statusSeen |= kDb25Bit;
        break;
    case A::PowerText:
        m_sample.power = toReading(cut);
        m_statusSeen |= kPowerBit;
        break;
    case A::MoLamp:
        m_sample.mo = toFlag(cut);
        m_statusSeen |= kMoBit;
        break;
    case A::PaLamp:
        m_sample.pa = toFlag(cut);
        m_statusSeen |= kPaBit;
        break;
    case A::PulseWidthText:
        m_sample.pulseWidth = toReading(cut);
        m_statusSeen |= kPulseBit;
        break;
    case A::PrrText:
        m_sample.prr = toReading(cut);
        m_statusSeen |= kPrrBit;
        break;
    case A::AlarmFlags:
        m_sample.alarms = alarmFlags(cut);
        m_statusSeen |= kAlarmBit;
        break;
    case A::PumpTempText:
        m_sample.pumpTemp = toReading(cut);
        m_statusSeen |= kPumpBit;
        break;
    case A::BoardTempText:
        m_sample.boardTemp = toReading(cut);
        m_statusSeen |= kBoardBit;
        // An incomplete mask is kept, not cleared, so the next chain's replies fill in the missing
        // bit, and that chain's board temperature then completes the sample.
        if (m_statusSeen != kAllStatus)
            return Completed::Nothing;
        // The time is stamped only when a sample completes, with the `now` of its last reply.
        m_sample.time = now;
        m_statusSeen = 0;
        return Completed::Sample;
    case A::SysParamBlock:
        m_info.sysParams = parseSysParamBody(cut);
        m_infoSeen |= kSysParamsBit;
        break;
    case A::SerialNumber:
        // The serial number is the whole cut, unconverted.
        m_info.serialNumber = std::string(cut);
        m_infoSeen |= kSerialBit;
        break;
    case A::Firmware:
        // Drops the first kPayloadStart characters; a cut no longer than that gives an empty
        // firmware string.
        m_info.firmware = cut.size() > kPayloadStart ? std::string(cut.substr(kPayloadStart)) : std::string();
        m_infoSeen |= kFirmwareBit;
        break;
    case A::AlarmCounts:
        m_info.alarmCounts = alarmCounts(cut);
        m_infoSeen |= kCountsBit;
        break;
    case A::DefSimmer:
        m_info.defSimmer = leadingNumber(cut);
        m_infoSeen |= kDefSimmerBit;
        break;
    case A::SimmerMax:
        m_info.simmerMax = leadingNumber(cut);
        m_infoSeen |= kSimmerMaxBit;
        break;
    case A::DefPrr:
        m_info.defPrr = leadingNumber(cut);
        m_infoSeen |= kDefPrrBit;
        break;
    case A::DefPulse:
        m_info.defPulse = leadingNumber(cut);
        m_infoSeen |= kDefPulseBit;
        break;
    case A::ExtPrrCheck:
        m_info.externalPrr = toFlag(cut);
        m_infoSeen |= kExtPrrBit;
        break;
    case A::Slope:
        m_info.slope = leadingNumber(cut);
        m_infoSeen |= kSlopeBit;
        break;
    case A::Intercept:
        m_info.intercept = leadingNumber(cut);
        m_infoSeen |= kInterceptBit;
        break;
    case A::ControlMode:
        m_info.controlMode = leadingNumber(cut);
        m_infoSeen |= kModeBit;
        // Only the control-mode reply can complete the read-out, and only once all twelve bits
        // have been seen since the last completion or reset.
        if (m_infoSeen != kAllInfo)
            return Completed::Nothing;
        m_infoSeen = 0;
        return Completed::Info;
    // Actions of other rows change nothing and complete nothing.
    default:
        break;
    }
    return Completed::Nothing;
}

StatusAssembler::Completed StatusAssembler::accept(const ReplyCuts& cuts, SampleClock::time_point now)
{
    // Looks the row up by the reply's code digits and passes the row's chosen cut to the switch
    // above.
    const ReplyRow& row = replyRow(toNumber(cuts.code));
    return accept(row.action, replyCut(cuts, row.cut), now);
}

// Replaces every member with its default, so both masks and all gathered values start empty.
void StatusAssembler::reset()
{
    *this = StatusAssembler{};
}

} // namespace protocol
