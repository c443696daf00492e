// watch --publish: the publisher that sends each chain to the MQTT broker, set up from the
// command line and the environment, and telling its state on standard error whenever it changes
// (connected, retrying and why, dropped messages): one line per change, never one per attempt.
#pragma once

#include "cli/Arguments.h"
#include "cli/Outcome.h"
#include "fleet/publish/Publisher.h"

#include <memory>
#include <ostream>

namespace cli {

// Exit 1 when the broker's settings from the environment cannot be used; checked before the
// line is opened, so that a service with a bad setting fails at once and says why.
[[nodiscard]] Outcome checkPublishing(const Invocation& invocation);

// Exit 1 when the credentials or the CA setting cannot be used (a password file that cannot be
// read is never taken as an anonymous login).
[[nodiscard]] Outcome startPublishing(const Invocation& invocation, std::ostream& err,
                                      std::unique_ptr<fleet::Publisher>& publisher);

} // namespace cli
