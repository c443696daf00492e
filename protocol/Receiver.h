// Assembly of received bytes into reply bodies. One byte at a time: "$" opens a frame and
// restarts at position 0 without clearing the buffer, "*" completes it, every other byte is
// stored at the current position, inside a frame or not. The panel feeds its bytes here and
// dispatches each completed body by the tables of DispatchTable.h.
#pragma once

#include "protocol/Catalogue.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace protocol {

// 84 characters of the longest body (code 88) and a terminating NUL.
inline constexpr std::size_t kRecvSize = 85;

// The receiver's state. The program keeps one instance for its whole run (connect and
// disconnect never reset it); the chain step lives here because only replies move it.
struct ReceiverState
{
    std::array<char, kRecvSize> szRecv{}; // body being received; all NUL between frames
    int nRecvPos = 0;                     // where the next byte goes; only "$" sets it to 0
    bool bFrameDone = false;              // "*" seen, the body awaits dispatch
    int nNextStep = 0;                    // pending chain step (see chainStep())
};

enum class FrameMark
{
    None,
    Opened,
    Closed
};

struct ByteEffect
{
    FrameMark mark = FrameMark::None; // the frame-open flag changes ("$" opens, "*" closes)
    bool raiseEBox = false;           // a body beginning with "E" was started by this byte
    bool dispatch = false;            // a body is complete and must be dispatched now
};

// Handles one byte. Bytes beyond the buffer's 85 places are dropped (the position stops at the
// end), so a line that never sends "$" cannot write past the buffer. The "E" box is asked for
// once per body: when an "E" is stored at position 0.
ByteEffect acceptByte(ReceiverState& state, unsigned char byte);

// The pieces of a completed body handed to the consumers. Each is copied from its positions
// (every payload cut of the catalogue from kPayloadStart, cutWidth() characters wide) and ends at
// the first NUL, so a short body gives short (or empty) cuts.
struct ReplyCuts
{
    std::string code;                                 // positions 0-1
    std::array<std::string, kReplyCutKinds> payloads; // by ReplyCut; read them with replyCut()
    std::string body;                                 // 0 to the end, code and separator included
};

// The cut that a reply row names (empty for ReplyCut::None). Valid while `cuts` lives.
[[nodiscard]] std::string_view replyCut(const ReplyCuts& cuts, ReplyCut cut);

// Copies the cuts out of the buffer and clears the frame-done mark (the buffer stays as it is).
ReplyCuts takeCuts(ReceiverState& state);

// Sets every character of the buffer to NUL; the position keeps its value.
void clearBody(ReceiverState& state);

} // namespace protocol
