// What each reply code does, and what each pending chain step asks next, as tables. The panel
// looks a completed body's code up in the reply table, runs the row's action with the row's
// cut, and then, unless an operator command awaits its confirmation, acts on the chain step.
#pragma once

#include <span>

namespace protocol {

// The cut of the body that a reply's consumer receives.
enum class ReplyCut
{
    None,
    Short,
    Four,
    Long,
    Body
};

// How that cut is read.
enum class ReplyConversion
{
    None,
    Number,
    Flag,
    Text
};

// One action per reply code that the program understands.
enum class ReplyAction
{
    Nothing,
    SerialNumber,
    Firmware,
    Db25Pins,
    PowerText,
    MoLamp,
    PaLamp,
    PulseWidthText,
    PrrText,
    AlarmFlags,
    AlarmCounts,
    PumpTempText,
    DefSimmer,
    SimmerMax,
    DefPrr,
    DefPulse,
    ExtPrrCheck,
    ControlMode,
    PowerEcho,
    ConfirmPrr,
    ConfirmPulseWidth,
    ConfirmLaserSwitch,
    ConfirmControlMode,
    ConfirmExtPrr,
    ConfirmDefPrr,
    ConfirmDefPulse,
    ConfirmDefSimmer,
    BoardTempText,
    ConfirmSlope,
    ConfirmIntercept,
    Slope,
    Intercept,
    AlarmsCleared,
    GuideEcho,
    FanL,
    FanH,
    ConfirmFanL,
    ConfirmFanH,
    Pin9Check,
    Pin23Check,
    ConfirmPin9,
    ConfirmPin23,
    SerialNumberEcho,
    ConfirmSysParams,
    SysParamBlock,
};

inline constexpr int kStepUnchanged = -1;

struct ReplyRow
{
    int code;
    ReplyAction action;
    ReplyCut cut;
    ReplyConversion conversion;
    bool confirms; // the reply answers an operator command: clear the pending-command flag
    bool rearms;   // the receiver itself restarts polling with the slow periods
    int nextStep;  // chain step afterwards, or kStepUnchanged
};

// The row of a reply code. Codes outside the catalogue (0 and negative ones included) get a
// row that does nothing and leaves the chain step as it is.
[[nodiscard]] const ReplyRow& replyRow(int code);

// Every row of the catalogue, in code order (for tests and tools).
[[nodiscard]] std::span<const ReplyRow> replyRows();

enum class Chain
{
    None,
    Readout,
    Status
};
enum class StepAction
{
    Idle,
    SendQuery,
    FinishReadout
};

// The step both chains rest on once the read-out has finished.
inline constexpr int kStepIdle = 20;

struct ChainStep
{
    StepAction action;
    const char* query; // for SendQuery
    Chain chain;
};

// What the pending step does at the end of a dispatch. A step is not used up by sending: it
// stays until a reply sets another. Only the end of the read-out moves on by itself (to
// kStepIdle), which the caller does after finishing.
[[nodiscard]] ChainStep chainStep(int step);

} // namespace protocol
