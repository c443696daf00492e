// Builds the typed StatusSample and LaserInfo out of the replies that the receiver dispatches.
//
// Use: feed every completed reply, in the order it was dispatched, with the cut its reply row
// names (replyCut(cuts, row.cut)); the call says when a status chain or a read-out has just
// completed, and sample() or info() then holds it:
//
//     protocol::ReceiverState rx;
//     protocol::StatusAssembler assembler;
//     for each received byte b:
//         if (protocol::acceptByte(rx, b).dispatch) {
//             const protocol::ReplyCuts cuts = protocol::takeCuts(rx);
//             protocol::clearBody(rx);
//             if (assembler.accept(cuts, protocol::SampleClock::now()) == Completed::Sample)
//                 use(assembler.sample());
//         }
//
// Call reset() when a new connection begins. A sample completes with the chain's last reply
// (37) once each of the chain's nine replies has come since the previous sample; a chain that
// lost a reply completes nothing. The read-out completes with its last reply (26) once each of
// its replies has come since the reset. Replies of other codes are ignored here.
#pragma once

#include "protocol/DispatchTable.h"
#include "protocol/Receiver.h"
#include "protocol/StatusSample.h"

#include <string_view>

namespace protocol {

class StatusAssembler
{
public:
    enum class Completed
    {
        Nothing,
        Sample, // sample() holds a new status sample
        Info    // info() holds the read-out
    };

    // One dispatched reply: the action of its row and the row's cut of the body. `now` stamps
    // the sample that this reply completes.
    Completed accept(ReplyAction action, std::string_view cut, SampleClock::time_point now);
    // The same for a body's cuts, looking its row up (for callers without a dispatch of their own).
    Completed accept(const ReplyCuts& cuts, SampleClock::time_point now);

    [[nodiscard]] const StatusSample& sample() const { return m_sample; }
    [[nodiscard]] const LaserInfo& info() const { return m_info; }

    // Forgets everything gathered: a new connection starts afresh.
    void reset();

private:
    StatusSample m_sample;
    LaserInfo m_info;
    unsigned m_statusSeen = 0;
    unsigned m_infoSeen = 0;
};

} // namespace protocol
