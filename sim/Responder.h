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
    std::int64_t delayMs = 0; // from the moment the request was complete
    std::string bytes;        // Write: what goes on the line
    int reopenMs = -1;        // HangUp: reopen after this long; -1 stays down
    // Write: what the trace shows for it; empty shows `bytes`. A reply sent byte by byte is
    // traced once, whole, with its first byte; its other bytes are not traced.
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
    std::vector<Action> actions;
    std::vector<std::string> trace; // one line per received frame or fault that fired
};

class Responder
{
public:
    Responder(const Clock& clock, std::string writeToken);

    // Takes bytes from the line; appends to `out` what the laser does about them.
    void receive(std::string_view bytes, Response& out);
    // Carries out one control command; returns an error text or "".
    [[nodiscard]] std::string control(std::string_view line);
    // The line was hung up: a frame that was being received is gone with it.
    void lineDropped() { m_assembler = FrameAssembler{}; }

    LaserModel& model() { return m_model; }
    Faults& faults() { return m_faults; }

private:
    void answer(const Request& request, const std::string& body, Response& out);

    LaserModel m_model;
    Faults m_faults;
    FrameAssembler m_assembler;
    std::uint32_t m_noise = 0x2545F491U;
};

// A frame or bytes fit for one trace line: the write token of a code-66 request replaced, every
// byte that is not printable ASCII written as \xNN.
[[nodiscard]] std::string traceText(std::string_view bytes);

} // namespace sim
