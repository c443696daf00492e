// The laser's firmware, as far as its serial answers show it. Settings are tables: one row per
// stored value with the code that sets it, the code that reads it back, its range and whether
// the laser refuses it during emission.
#include "LaserModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace sim {
namespace {

struct NumberSetting
{
    int setCode;
    int readCode; // 0: read back only through a status value
    int LaserState::*field;
    int min;
    int max;
    bool refusedWhileEmitting;
};

// Ranges fit the reply cuts (three digits, four for PRR). The lower bound is 0 throughout, so an
// emptied edit box (sent as an empty payload, read as 0) is taken as it stands.
constexpr NumberSetting kNumberSettings[] = {
    {27, 0, &LaserState::powerPct, 0, 100, false},   {28, 0, &LaserState::prrKhz, 0, 4000, true},
    {29, 0, &LaserState::pulseNs, 0, 500, true},     {31, 26, &LaserState::controlMode, 0, 15, true},
    {33, 23, &LaserState::defPrrKhz, 0, 4000, true}, {34, 24, &LaserState::defPulseNs, 0, 500, true},
    {35, 21, &LaserState::defSimmer, 0, 255, true},  {39, 41, &LaserState::slope, 0, 999, false},
    {40, 42, &LaserState::intercept, 0, 999, false}, {48, 46, &LaserState::fanL, 0, 999, false},
    {49, 47, &LaserState::fanH, 0, 999, false},
};

struct FlagSetting
{
    int setCode;
    int readCode; // 0: not readable
    bool LaserState::*field;
    bool refusedWhileEmitting;
};

constexpr FlagSetting kFlagSettings[] = {
    {30, 0, &LaserState::guiEmission, false}, {32, 25, &LaserState::externalPrr, true},
    {45, 0, &LaserState::guideLight, false},  {52, 50, &LaserState::pin9, true},
    {53, 51, &LaserState::pin23, true},
};

// Codes answered from status values or fixed texts rather than from a setting row.
constexpr int kOtherCodes[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 36, 37, 44, 55, 66, 88};

constexpr std::size_t kSerialNumberLength = 12; // the long reply cut
constexpr int kMaxAlarmCount = 99;              // two digits per counter
constexpr double kTempTimeConstantMs = 90'000.0;
constexpr double kAmbientSwingC = 1.0;
constexpr double kAmbientPeriodMs = 600'000.0;
constexpr double kPumpHeatAtFullPowerC = 12.0;
constexpr double kBoardHeatAtFullPowerC = 6.0;
constexpr double kPumpBaseC = 25.0;
constexpr double kBoardBaseC = 28.0;
constexpr int kPumpLimitField = 6;
constexpr int kBoardLimitField = 5;

const NumberSetting* numberBySet(int code)
{
    auto it = std::ranges::find(kNumberSettings, code, &NumberSetting::setCode);
    return it == std::end(kNumberSettings) ? nullptr : &*it;
}

const NumberSetting* numberByRead(int code)
{
    auto it = std::ranges::find(kNumberSettings, code, &NumberSetting::readCode);
    return code == 0 || it == std::end(kNumberSettings) ? nullptr : &*it;
}

const FlagSetting* flagBySet(int code)
{
    auto it = std::ranges::find(kFlagSettings, code, &FlagSetting::setCode);
    return it == std::end(kFlagSettings) ? nullptr : &*it;
}

const FlagSetting* flagByRead(int code)
{
    auto it = std::ranges::find(kFlagSettings, code, &FlagSetting::readCode);
    return code == 0 || it == std::end(kFlagSettings) ? nullptr : &*it;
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
    return numberBySet(code) || numberByRead(code) || flagBySet(code) || flagByRead(code) ||
           std::ranges::find(kOtherCodes, code) != std::end(kOtherCodes);
}

bool LaserModel::refusedWhileEmitting(int code)
{
    if (const auto* n = numberBySet(code))
        return n->refusedWhileEmitting;
    if (const auto* f = flagBySet(code))
        return f->refusedWhileEmitting;
    return false;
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
    const int code = request.code;
    if (refusedWhileEmitting(code) && emitting())
        return std::string(kRefusal);

    if (const auto* n = numberBySet(code)) {
        const auto value = std::clamp<long long>(readNumber(request.payload), n->min, n->max);
        m_state.*(n->field) = static_cast<int>(value);
        return std::to_string(value);
    }
    if (const auto* n = numberByRead(code))
        return std::to_string(m_state.*(n->field));
    if (const auto* f = flagBySet(code)) {
        // A flag command carries "1" or "0"; anything that does not begin with 1 switches off.
        m_state.*(f->field) = !request.payload.empty() && request.payload.front() == '1';
        return flagText(m_state.*(f->field));
    }
    if (const auto* f = flagByRead(code))
        return flagText(m_state.*(f->field));

    char buf[32];
    switch (code) {
    case 10:
        return m_state.serialNumber;
    case 11:
        return m_state.firmware;
    case 12:
        return std::to_string(m_state.db25Inputs & 0xFF);
    case 13:
        return std::to_string(outputPowerPct());
    case 14:
        return flagText(m_state.mo);
    case 15:
        return flagText(m_state.pa);
    case 16:
        return std::to_string(outputPulseNs());
    case 17:
        return std::to_string(outputPrrKhz());
    case 18: {
        std::string flags;
        for (bool f : alarmFlags())
            flags += flagText(f);
        return flags;
    }
    case 19: {
        std::string counts;
        for (int c : m_state.alarmCounts) {
            std::snprintf(buf, sizeof buf, "%02d", std::clamp(c, 0, kMaxAlarmCount));
            counts += buf;
        }
        return counts;
    }
    case 20:
        return std::to_string(std::lround(m_state.pumpTempC));
    case 22:
        return std::to_string(m_state.simmerMax);
    case 36:
        return std::string("OK");
    case 37:
        return std::to_string(std::lround(m_state.boardTempC));
    case 44:
        m_state.alarmCounts.fill(0);
        return std::string("0");
    case 55:
        m_state.serialNumber = request.payload.substr(0, kSerialNumberLength);
        return m_state.serialNumber;
    case 66:
        return writeSysParams(request.payload);
    case 88:
        return sysParamBlock();
    default:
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
