// What the link's other handlers and tests ask of the reply receiver, whose state the window
// holds (CTrelmoDlg::receiver): whether a received byte is being handled (the watchdog asks), and
// whether every reply action has its consumer.
#pragma once

#include "protocol/DispatchTable.h"
#include "protocol/Receiver.h"

namespace panel {

// True while OnSerialChar is on the stack: a tick arriving then was dispatched by a box opened
// during the handling of a received byte.
[[nodiscard]] bool isHandlingReceivedByte();
// True when the panel has a consumer for `action`: every action of the reply table but Nothing
// must have one (a unit test checks), or its replies would be dropped without a word.
[[nodiscard]] bool hasReplyConsumer(protocol::ReplyAction action);

} // namespace panel
