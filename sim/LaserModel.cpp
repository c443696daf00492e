// The laser's firmware, as far as its serial answers show it. Settings are tables: one row per
// stored value with the code that sets it, the code that reads it back and its range; a new
// setting that the laser only stores and echoes is one row here. Which codes the laser knows and
// which it refuses during emission are the catalogue's.
#include "LaserModel.h"

#include "protocol/Catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <span>

namespace sim {
namespace {

using protocol::Code;

// A setting's value is a field of LaserState where the model works with it; one that the laser
// only stores and echoes has no field (nullptr) and is kept by its code, from its start value.
struct NumberSetting
{
    Code setCode;
    std::optional<Code> readCode; // none: read back only through a status value
    int LaserState::*field;
    int min;
    int max;
    int start = 0; // without a field: the value after power-on
};

// Ranges fit the reply cuts (three digits, four for PRR). The lower bound is 0 throughout, so an
// emptied edit box (sent as an empty payload, read as 0) is taken as it stands.
constexpr NumberSetting kNumberSettings[] = {
    {Code::SetPower, std::nullopt, &LaserState::powerPct, 0, 100},
    {Code::SetPrr, std::nullopt, &LaserState::prrKhz, 0, 4000},
    {Code::SetPulseWidth, std::nullopt, &LaserState::pulseNs, 0, 500},
    {Code::SetControlMode, Code::ControlMode, &LaserState::controlMode, 0, 15},
    {Code::SetDefPrr, Code::DefPrr, &LaserState::defPrrKhz, 0, 4000},
    {Code::SetDefPulse, Code::DefPulse, &LaserState::defPulseNs, 0, 500},
    {Code::SetDefSimmer, Code::DefSimmer, &LaserState::defSimmer, 0, 255},
    {Code::SetSlope, Code::Slope, &LaserState::slope, 0, 999},
    {Code::SetIntercept, Code::Intercept, &LaserState::intercept, 0, 999},
    {Code::SetFanL, Code::FanL, &LaserState::fanL, 0, 999},
    {Code::SetFanH, Code::FanH, &LaserState::fanH, 0, 999},
};

struct FlagSetting
{
    Code setCode;
    std::optional<Code> readCode; // none: not readable
    bool LaserState::*field;
    bool start = false; // without a field: the state after power-on
};

constexpr FlagSetting kFlagSettings[] = {
    {Code::Emission, std::nullopt, &LaserState::guiEmission},
    {Code::SetExtPrr, Code::ExtPrr, &LaserState::externalPrr},
    {Code::Guide, std::nullopt, &LaserState::guideLight},
    {Code::SetPin9, Code::Pin9, &LaserState::pin9},
    {Code::SetPin23, Code::Pin23, &LaserState::pin23},
};

// As long as the reply cut of the serial-number echo.
constexpr std::size_t kSerialNumberLength = protocol::cutWidth(protocol::rowOf(Code::SetSerialNumber).cut);
constexpr int kMaxAlarmCount = 99; // two digits per counter
constexpr double kTempTimeConstantMs = 90'000.0;
constexpr double kAmbientSwingC = 1.0;
constexpr double kAmbientPeriodMs = 600'000.0;
constexpr double kPumpHeatAtFullPowerC = 12.0;
constexpr double kBoardHeatAtFullPowerC = 6.0;
constexpr double kPumpBaseC = 25.0;
constexpr double kBoardBaseC = 28.0;
constexpr int kPumpLimitField = 6;
constexpr int kBoardLimitField = 5;

template <typename Row> const Row* bySet(std::span<const Row> rows, Code code)
{
    auto it = std::ranges::find(rows, code, &Row::setCode);
    return it == rows.end() ? nullptr : &*it;
}

template <typename Row> const Row* byRead(std::span<const Row> rows, Code code)
{
    auto it = std::ranges::find(rows, std::optional(code), &Row::readCode);
    return it == rows.end() ? nullptr : &*it;
}

int& storedValue(LaserState& state, Code code, int start)
{
    return state.storedSettings.try_emplace(protocol::codeNumber(code), start).first->second;
}

int& numberOf(LaserState& state, const NumberSetting& row)
{
    return row.field ? state.*(row.field) : storedValue(state, row.setCode, row.start);
}

bool flagOf(LaserState& state, const FlagSetting& row)
{
    return row.field ? state.*(row.field) : storedValue(state, row.setCode, row.start ? 1 : 0) != 0;
}

void setFlag(LaserState& state, const FlagSetting& row, bool on)
{
    if (row.field)
        state.*(row.field) = on;
    else
        storedValue(state, row.setCode, 0) = on ? 1 : 0;
}

std::string flagText(bool set)
{
    return set ? "1" : "0";
}

// Compares without stopping at the first difference, so the time does not tell how much matched.
bool sameSecret(std::string_view a, std::string_view b)
{
    unsigned diff = a.size() == b.size() ? 0U : 1U;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    return diff == 0;
}

} // namespace

long long readNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    constexpr long long kLimit = 1'000'000'000'000LL;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(kLimit, value * 10 + (text[i] - '0'));
    return negative ? -value : value;
}

LaserModel::LaserModel(const Clock& clock, std::string writeToken)
    : m_clock(clock), m_writeToken(std::move(writeToken)), m_startMs(clock.nowMs()), m_lastUpdateMs(m_startMs)
{
    m_lastFlags = alarmFlags();
}

bool LaserModel::knows(int code)
{
    return protocol::findCode(code) != nullptr;
}

bool LaserModel::refusedWhileEmitting(int code)
{
    const protocol::CodeRow* row = protocol::findCode(code);
    return row && row->refusedWhileEmitting;
}

std::string LaserModel::frame(int code, std::string_view payload)
{
    char head[8];
    std::snprintf(head, sizeof head, "$%02d;", code % 100);
    std::string out(head);
    out.append(payload);
    out.push_back('*');
    return out;
}

bool LaserModel::emitting() const
{
    return (m_state.controlMode & kModeEmission) ? m_state.guiEmission : m_state.externalEmission;
}

int LaserModel::outputPowerPct() const
{
    return (m_state.controlMode & kModePower) ? m_state.powerPct : m_state.externalPowerPct;
}

int LaserModel::outputPulseNs() const
{
    return (m_state.controlMode & kModePulseWidth) ? m_state.pulseNs : m_state.defPulseNs;
}

int LaserModel::outputPrrKhz() const
{
    if (m_state.controlMode & kModePrr)
        return m_state.prrKhz;
    return m_state.externalPrr ? m_state.externalPrrKhz : m_state.defPrrKhz;
}

std::array<bool, kAlarmCount> LaserModel::alarmFlags() const
{
    auto flags = m_state.alarms;
    flags[0] = flags[0] || m_state.pumpTempC > m_state.sysParams[kPumpLimitField - 1];
    flags[1] = flags[1] || m_state.boardTempC > m_state.sysParams[kBoardLimitField - 1];
    return flags;
}

void LaserModel::update()
{
    const std::int64_t now = m_clock.nowMs();
    const double dt = static_cast<double>(now - m_lastUpdateMs);
    m_lastUpdateMs = now;
    if (dt > 0) {
        // Both temperatures settle towards the room temperature, which wanders slowly, plus the
        // heat of emission; the time constant keeps every change slow.
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(now - m_startMs) / kAmbientPeriodMs;
        const double ambient = kAmbientSwingC * std::sin(phase);
        const double load = emitting() ? outputPowerPct() / 100.0 : 0.0;
        const double k = 1.0 - std::exp(-dt / kTempTimeConstantMs);
        m_state.pumpTempC += (kPumpBaseC + ambient + load * kPumpHeatAtFullPowerC - m_state.pumpTempC) * k;
        m_state.boardTempC +=
            (kBoardBaseC + ambient + load * kBoardHeatAtFullPowerC - m_state.boardTempC) * k;
    }
    // A counter counts the times its alarm was raised.
    const auto flags = alarmFlags();
    for (int i = 0; i < kAlarmCount; ++i) {
        if (flags[i] && !m_lastFlags[i])
            m_state.alarmCounts[i] = std::min(kMaxAlarmCount, m_state.alarmCounts[i] + 1);
    }
    m_lastFlags = flags;
}

std::optional<std::string> LaserModel::reply(const Request& request)
{
    update();
    auto payload = payloadFor(request);
    if (!payload)
        return std::nullopt;
    return frame(request.code, *payload);
}

std::optional<std::string> LaserModel::payloadFor(const Request& request)
{
    if (!knows(request.code))
        return std::nullopt;
    if (refusedWhileEmitting(request.code) && emitting())
        return std::string(kRefusal);

    const Code code = static_cast<Code>(request.code);
    const std::span<const NumberSetting> numbers = kNumberSettings;
    const std::span<const FlagSetting> flags = kFlagSettings;
    if (const auto* n = bySet(numbers, code)) {
        const auto value = std::clamp<long long>(readNumber(request.payload), n->min, n->max);
        numberOf(m_state, *n) = static_cast<int>(value);
        return std::to_string(value);
    }
    if (const auto* n = byRead(numbers, code))
        return std::to_string(numberOf(m_state, *n));
    if (const auto* f = bySet(flags, code)) {
        // A flag command carries "1" or "0"; anything that does not begin with 1 switches off.
        setFlag(m_state, *f, !request.payload.empty() && request.payload.front() == '1');
        return flagText(flagOf(m_state, *f));
    }
    if (const auto* f = byRead(flags, code))
        return flagText(flagOf(m_state, *f));

    char buf[32];
    switch (code) {
    case Code::SerialNumber:
        return m_state.serialNumber;
    case Code::Firmware:
        return m_state.firmware;
    case Code::Db25Pins:
        return std::to_string(m_state.db25Inputs & 0xFF);
    case Code::Power:
        return std::to_string(outputPowerPct());
    case Code::Mo:
        return flagText(m_state.mo);
    case Code::Pa:
        return flagText(m_state.pa);
    case Code::PulseWidth:
        return std::to_string(outputPulseNs());
    case Code::Prr:
        return std::to_string(outputPrrKhz());
    case Code::AlarmFlags: {
        std::string flags;
        for (bool f : alarmFlags())
            flags += flagText(f);
        return flags;
    }
    case Code::AlarmCounts: {
        std::string counts;
        for (int c : m_state.alarmCounts) {
            std::snprintf(buf, sizeof buf, "%02d", std::clamp(c, 0, kMaxAlarmCount));
            counts += buf;
        }
        return counts;
    }
    case Code::PumpTemp:
        return std::to_string(std::lround(m_state.pumpTempC));
    case Code::SimmerMax:
        return std::to_string(m_state.simmerMax);
    case Code::ReadoutStep36:
        return std::string("OK");
    case Code::BoardTemp:
        return std::to_string(std::lround(m_state.boardTempC));
    case Code::ClearAlarms:
        m_state.alarmCounts.fill(0);
        return std::string("0");
    case Code::SetSerialNumber:
        m_state.serialNumber = request.payload.substr(0, kSerialNumberLength);
        return m_state.serialNumber;
    case Code::WriteSysParams:
        return writeSysParams(request.payload);
    case Code::SysParams:
        return sysParamBlock();
    default:
        // A code of the catalogue that this laser does not answer.
        return std::nullopt;
    }
}

std::string LaserModel::writeSysParams(std::string_view payload)
{
    // Token, ",", then exactly 27 three-digit fields. Anything else is refused and nothing is
    // stored: a block the laser cannot read completely must not overwrite its parameters.
    constexpr std::size_t kBlockLength = 3 * kSysParamCount;
    const std::size_t tokenEnd = payload.find(',');
    const bool tokenOk =
        tokenEnd != std::string_view::npos && sameSecret(payload.substr(0, tokenEnd), m_writeToken);
    const std::string_view block =
        tokenEnd == std::string_view::npos ? std::string_view{} : payload.substr(tokenEnd + 1);
    if (!tokenOk || block.size() != kBlockLength ||
        !std::ranges::all_of(block, [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(kRefusal);
    for (int k = 0; k < kSysParamCount; ++k)
        m_state.sysParams[k] = static_cast<int>(readNumber(block.substr(3 * k, 3)));
    char echo[8];
    std::snprintf(echo, sizeof echo, "%03d", m_state.sysParams[kSysParamCount - 1]);
    return echo;
}

std::string LaserModel::sysParamBlock() const
{
    std::string block;
    char field[8];
    for (int v : m_state.sysParams) {
        std::snprintf(field, sizeof field, "%03d", std::clamp(v, 0, 999));
        block += field;
    }
    return block;
}

} // namespace sim
