#include "protocol/DispatchTable.h"

#include "protocol/Frames.h"

#include <algorithm>
#include <iterator>

namespace protocol {

namespace {

using A = ReplyAction;
using C = ReplyCut;
using V = ReplyConversion;
constexpr int kSame = kStepUnchanged;

// code, action, cut, conversion, confirms, re-arms, next step
constexpr ReplyRow kReplyRows[] = {
    {10, A::SerialNumber, C::Long, V::Text, false, false, 2},
    {11, A::Firmware, C::Body, V::Text, false, false, 3},
    {12, A::Db25Pins, C::Short, V::Number, false, false, 12},
    {13, A::PowerText, C::Short, V::Text, false, false, 13},
    {14, A::MoLamp, C::Short, V::Flag, false, false, 14},
    {15, A::PaLamp, C::Short, V::Flag, false, false, 15},
    {16, A::PulseWidthText, C::Short, V::Text, false, false, 16},
    {17, A::PrrText, C::Four, V::Text, false, false, 17},
    {18, A::AlarmFlags, C::Long, V::Text, false, false, 18},
    {19, A::AlarmCounts, C::Long, V::Text, false, false, 4},
    {20, A::PumpTempText, C::Short, V::Text, false, false, 19},
    {21, A::DefSimmer, C::Short, V::Number, false, false, 5},
    {22, A::SimmerMax, C::Short, V::Number, false, false, 6},
    {23, A::DefPrr, C::Long, V::Number, false, false, 7},
    {24, A::DefPulse, C::Short, V::Number, false, false, 8},
    {25, A::ExtPrrCheck, C::Short, V::Flag, false, false, 9},
    {26, A::ControlMode, C::Short, V::Number, false, false, 11},
    {27, A::PowerEcho, C::Short, V::Text, true, true, kSame},
    {28, A::ConfirmPrr, C::Long, V::Text, true, false, kSame},
    {29, A::ConfirmPulseWidth, C::Short, V::Text, true, false, kSame},
    {30, A::ConfirmLaserSwitch, C::Short, V::Text, true, false, kSame},
    {31, A::ConfirmControlMode, C::Short, V::Text, true, false, kSame},
    {32, A::ConfirmExtPrr, C::Short, V::Text, true, false, kSame},
    {33, A::ConfirmDefPrr, C::Long, V::Text, true, false, kSame},
    {34, A::ConfirmDefPulse, C::Short, V::Text, true, false, kSame},
    {35, A::ConfirmDefSimmer, C::Short, V::Text, true, false, kSame},
    {36, A::Nothing, C::None, V::None, false, false, 21},
    {37, A::BoardTempText, C::Short, V::Text, false, false, 20},
    {39, A::ConfirmSlope, C::Short, V::Text, true, false, kSame},
    {40, A::ConfirmIntercept, C::Short, V::Text, true, false, kSame},
    {41, A::Slope, C::Short, V::Number, false, false, 22},
    {42, A::Intercept, C::Short, V::Number, false, false, 10},
    {44, A::AlarmsCleared, C::None, V::None, true, true, kSame},
    {45, A::GuideEcho, C::Short, V::Flag, true, true, kSame},
    {46, A::FanL, C::Short, V::Number, false, false, kSame},
    {47, A::FanH, C::Short, V::Number, false, false, kSame},
    {48, A::ConfirmFanL, C::Short, V::Text, true, false, kSame},
    {49, A::ConfirmFanH, C::Short, V::Text, true, false, kSame},
    {50, A::Pin9Check, C::Short, V::Flag, false, false, kSame},
    {51, A::Pin23Check, C::Short, V::Flag, false, false, kSame},
    {52, A::ConfirmPin9, C::Short, V::Text, true, false, kSame},
    {53, A::ConfirmPin23, C::Short, V::Text, true, false, kSame},
    {55, A::SerialNumberEcho, C::Long, V::Text, true, true, kSame},
    {66, A::ConfirmSysParams, C::Short, V::Text, true, false, kSame},
    {88, A::SysParamBlock, C::Body, V::Text, false, false, 1},
};

constexpr ReplyRow kUnknownRow = {0, A::Nothing, C::None, V::None, false, false, kSame};

struct StepRow
{
    int step;
    ChainStep what;
};

constexpr StepRow kStepRows[] = {
    {1, {StepAction::SendQuery, kQuerySerialNumber, Chain::Readout}},
    {2, {StepAction::SendQuery, kQueryFirmware, Chain::Readout}},
    {3, {StepAction::SendQuery, kQueryAlarmCounts, Chain::Readout}},
    {4, {StepAction::SendQuery, kQueryDefSimmer, Chain::Readout}},
    {5, {StepAction::SendQuery, kQuerySimmerMax, Chain::Readout}},
    {6, {StepAction::SendQuery, kQueryDefPrr, Chain::Readout}},
    {7, {StepAction::SendQuery, kQueryDefPulse, Chain::Readout}},
    {8, {StepAction::SendQuery, kQueryExtPrr, Chain::Readout}},
    {9, {StepAction::SendQuery, kQueryReadoutStep36, Chain::Readout}},
    {21, {StepAction::SendQuery, kQuerySlope, Chain::Readout}},
    {22, {StepAction::SendQuery, kQueryIntercept, Chain::Readout}},
    {10, {StepAction::SendQuery, kQueryControlMode, Chain::Readout}},
    {11, {StepAction::FinishReadout, nullptr, Chain::Readout}},
    {12, {StepAction::SendQuery, kQueryPower, Chain::Status}},
    {13, {StepAction::SendQuery, kQueryMo, Chain::Status}},
    {14, {StepAction::SendQuery, kQueryPa, Chain::Status}},
    {15, {StepAction::SendQuery, kQueryPulseWidth, Chain::Status}},
    {16, {StepAction::SendQuery, kQueryPrr, Chain::Status}},
    {17, {StepAction::SendQuery, kQueryAlarmFlags, Chain::Status}},
    {18, {StepAction::SendQuery, kQueryPumpTemp, Chain::Status}},
    {19, {StepAction::SendQuery, kQueryBoardTemp, Chain::Status}},
    {kStepIdle, {StepAction::Idle, nullptr, Chain::None}},
};

} // namespace

const ReplyRow& replyRow(int code)
{
    const auto* row = std::find_if(std::begin(kReplyRows), std::end(kReplyRows),
                                   [code](const ReplyRow& r) { return r.code == code; });
    return row != std::end(kReplyRows) ? *row : kUnknownRow;
}

std::span<const ReplyRow> replyRows()
{
    return kReplyRows;
}

ChainStep chainStep(int step)
{
    for (const StepRow& row : kStepRows) {
        if (row.step == step)
            return row.what;
    }
    return {StepAction::Idle, nullptr, Chain::None};
}

} // namespace protocol
