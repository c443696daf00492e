/*
 * Assembles reply bodies byte by byte in one shared ReceiverState: acceptByte writes into the
 * buffer, and takeCuts copies pieces out of it. takeCuts must run before clearBody, since every
 * cut reads the buffer as it stands.
 */
#include "protocol/Receiver.h"

#include "protocol/DispatchTable.h"

#include <algorithm>
#include <cstring>

namespace protocol {

namespace {

constexpr int kRecvLimit = static_cast<int>(kRecvSize);

// Copies at most `width` characters from `first`, stopping early at the buffer's end or at its
// first NUL, so a cut past a short body is empty.
std::string cutOf(const ReceiverState& state, std::size_t first, std::size_t width)
{
    std::string cut;
    for (std::size_t i = first; i < first + width && i < kRecvSize && state.szRecv[i] != '\0'; ++i)
        cut.push_back(state.szRecv[i]);
    return cut;
}

std::string payloadCut(const ReceiverState& state, ReplyCut cut)
{
    return cutOf(state, kPayloadStart, cutWidth(cut));
}

} // namespace

ByteEffect acceptByte(ReceiverState& state, unsigned char byte)
{
    ByteEffect effect;
    if (byte == '$') {
        state.nRecvPos = 0;
        effect.mark = FrameMark::Opened;
    } else if (byte == '*') {
        // The done mark stays set, and every later byte reports dispatch, until takeCuts clears
        // it.
        state.bFrameDone = true;
        effect.mark = FrameMark::Closed;
    } else if (state.nRecvPos >= 0 && state.nRecvPos < kRecvLimit) {
        state.szRecv[static_cast<std::size_t>(state.nRecvPos)] = static_cast<char>(byte);
        effect.raiseEBox = state.nRecvPos == 0 && byte == 'E';
        ++state.nRecvPos;
    }
    effect.dispatch = state.bFrameDone;
    return effect;
}

ReplyCuts takeCuts(ReceiverState& state)
{
    ReplyCuts cuts;
    cuts.code = cutOf(state, 0, kCodeDigits);
    for (std::size_t kind = 0; kind < kReplyCutKinds; ++kind)
        cuts.payloads[kind] = payloadCut(state, static_cast<ReplyCut>(kind));
    cuts.body = cutOf(state, 0, kRecvSize);
    // Only the mark is cleared here; the buffer stays for clearBody.
    state.bFrameDone = false;
    return cuts;
}

std::string_view replyCut(const ReplyCuts& cuts, ReplyCut cut)
{
    return cut == ReplyCut::Body ? std::string_view(cuts.body) : cuts.payloads[static_cast<std::size_t>(cut)];
}

void clearBody(ReceiverState& state)
{
    std::fill(state.szRecv.begin(), state.szRecv.end(), '\0');
}

} // namespace protocol
