// Arbitrary bytes into the reply receiver, byte by byte as the port delivers them. Every
// completed body is cut and dispatched through the tables as the panel does; the invariants
// below must hold after every byte, whatever the line sends.
#include "protocol/Conversions.h"
#include "protocol/DispatchTable.h"
#include "protocol/Receiver.h"
#include "protocol/SysParamBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    protocol::ReceiverState state;
    for (std::size_t i = 0; i < size; ++i) {
        const protocol::ByteEffect effect = protocol::acceptByte(state, data[i]);
        require(state.nRecvPos >= 0 && state.nRecvPos <= static_cast<int>(protocol::kRecvSize));
        require(!effect.raiseEBox || (state.szRecv[0] == 'E' && state.nRecvPos == 1));
        if (!effect.dispatch)
            continue;
        const protocol::ReplyCuts cuts = protocol::takeCuts(state);
        require(!state.bFrameDone);
        require(cuts.code.size() <= 2 && cuts.body.size() <= protocol::kRecvSize);
        for (std::size_t kind = 0; kind < protocol::kReplyCutKinds; ++kind) {
            const auto cut = static_cast<protocol::ReplyCut>(kind);
            require(cut == protocol::ReplyCut::Body ||
                    protocol::replyCut(cuts, cut).size() <= protocol::cutWidth(cut));
        }
        const protocol::ReplyRow& row = protocol::replyRow(protocol::toNumber(cuts.code));
        if (row.nextStep != protocol::kStepUnchanged)
            state.nNextStep = row.nextStep;
        if (row.action == protocol::ReplyAction::SysParamBlock)
            (void)protocol::parseSysParamBody(cuts.body);
        (void)protocol::chainStep(state.nNextStep);
        protocol::clearBody(state);
    }
    return 0;
}
