// What each reply code does, and what each pending chain step asks next, as tables. The reply
// table is read off the catalogue (Catalogue.h). The panel looks a completed body's code up in
// it, runs the row's action with the row's cut, and then, unless an operator command awaits its
// confirmation, acts on the chain step.
#pragma once

#include "protocol/Catalogue.h"

#include <span>

namespace protocol {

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

// The row of a reply code (an array lookup). Codes outside the catalogue (0 and negative ones
// included) get a row that does nothing and leaves the chain step as it is.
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
