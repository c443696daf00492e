// The simulated laser's side of the line, without the line: bytes in, timed writes out. It
// assembles requests, lets the model answer and bends the answers by the faults it has been
// given. Plain C++, so tests drive it in-process on a ManualClock.
#pragma once

#include "Faults.h"
#include "FrameAssembler.h"
#include "LaserModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Action
{
    enum class Kind
    {
        Write,
        HangUp
    };
    Kind kind = Kind::Write;
    std::int64_t delayMs = 0; // from Response::receivedAtMs
    std::string bytes;        // Write: what goes on the line
    int reopenMs = -1;        // HangUp: reopen after this long; -1 stays down
    // Write: what the trace shows for it; empty shows `bytes`. A reply sent byte by byte is
    // traced whole with its first byte and again with its last; the bytes between are not.
    std::string traceAs;
    bool untraced = false;

    static Action write(std::int64_t delayMs, std::string bytes)
    {
        Action a;
        a.delayMs = delayMs;
        a.bytes = std::move(bytes);
        return a;
    }
    static Action hangUp(int reopenMs)
    {
        Action a;
        a.kind = Kind::HangUp;
        a.reopenMs = reopenMs;
        return a;
    }
};

struct Response
{
    // When the bytes came in, on the laser's clock. Every delay counts from this one moment, not
    // from whenever the laser got round to each request: time moves on while it answers.
    std::int64_t receivedAtMs = 0;
    std::vector<Action> actions;
    std::vector<std::string> trace; // one line per received frame or fault that fired
};

class Responder
{
public:
    Responder(const Clock& clock, std::string writeToken);

    // Takes bytes from the line, all come in at one moment; fills `out` (a fresh Response) with
    // what the laser does about them.
    void receive(std::string_view bytes, Response& out);
    // Carries out one control command; returns an error text or "".
    [[nodiscard]] std::string control(std::string_view line);
    // The line was hung up: a frame that was being received is gone with it.
    void lineDropped()
    {
        m_assembler = FrameAssembler{};
        m_lineFreeAtMs = 0;
    }

    LaserModel& model() { return m_model; }
    Faults& faults() { return m_faults; }
    // Received bytes fit for the trace: the token field of a code-66 request and this laser's
    // write token wherever it stands are hidden.
    [[nodiscard]] std::string tracedRequest(std::string_view bytes) const;
    // What the laser sends (or a control line) fit for the trace: its write token hidden.
    [[nodiscard]] std::string tracedReply(std::string_view bytes) const;

private:
    void answer(const Request& request, const std::string& body, Response& out);
    void keepRepliesInOrder(Response& out, std::size_t firstAction);

    const Clock& m_clock;
    std::int64_t m_lineFreeAtMs = 0; // when the last reply queued so far has been written

    std::string m_writeToken;
    LaserModel m_model;
    Faults m_faults;
    FrameAssembler m_assembler;
    std::uint32_t m_noise = 0x2545F491U;
};

// Bytes fit for one trace line: every byte that is not printable ASCII written as \xNN and every
// occurrence of `writeToken` shown as <token>. With `maskTokenField`, whatever stands where a
// code-66 request carries the write token (after "$66" and its separator, up to the first ","
// "*" or "$") is shown as <token> too, whether the frame is whole, cut short, over-long or
// malformed, and whatever token it carries.
[[nodiscard]] std::string traceText(std::string_view bytes, std::string_view writeToken = {},
                                    bool maskTokenField = true);

} // namespace sim
