// Turns the bytes the laser receives into requests, as the laser's receiver does: "$" opens a
// frame (and abandons an open one), "*" closes it, bytes outside a frame are ignored. The
// buffer is bounded: a frame longer than the longest request is dropped whole.
#pragma once

#include "LaserModel.h"

#include <optional>
#include <string>

namespace sim {

// The longest request, the code-66 write, has 89 characters between "$" and "*".
inline constexpr std::size_t kMaxRequestBody = 89;

class FrameAssembler
{
public:
    enum class Outcome
    {
        None,
        Request,
        Malformed,
        Overlong
    };

    struct Result
    {
        Outcome outcome = Outcome::None;
        Request request;  // for Outcome::Request
        std::string body; // the body as received (Request, Malformed) or its first bytes (Overlong)
    };

    // Takes one byte; reports what it completed, if anything.
    Result feed(char byte);

    [[nodiscard]] bool frameOpen() const { return m_open; }

private:
    std::string m_body;
    bool m_open = false;
    bool m_overflow = false;
};

} // namespace sim
