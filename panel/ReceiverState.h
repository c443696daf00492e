// The reply receiver's module-level state, reachable from the link's other handlers (the
// watchdog asks whether a received byte is being handled) and from tests, which start each
// case from a fresh receiver as the program does at its start.
#pragma once

#include "protocol/DispatchTable.h"
#include "protocol/Receiver.h"

namespace panel {

// The program's one receiver: zero at start, never reset by connect or disconnect.
[[nodiscard]] protocol::ReceiverState& receiverState();
// Back to the start state (tests and the fuzz target, between independent runs).
void resetReceiverState();
// True while OnSerialChar is on the stack: a tick arriving then was dispatched by a box opened
// during the handling of a received byte.
[[nodiscard]] bool isHandlingReceivedByte();
// True when the panel has a consumer for `action`: every action of the reply table but Nothing
// must have one (a unit test checks), or its replies would be dropped without a word.
[[nodiscard]] bool hasReplyConsumer(protocol::ReplyAction action);

} // namespace panel
