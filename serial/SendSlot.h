// The port's send buffer: the window thread puts frames, the monitor thread takes them one at a
// time into a buffer of its own before writing, so a later put never changes bytes being
// written. Frames are kept by their code ("$29" of "$29;150*"): a put replaces a pending frame
// of the same code in its place (the latest value wins), and is written after pending frames of
// other codes, so a poll or chain query never displaces an operator command or a resend.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace serial {

class SendSlot
{
public:
    // Frames of different codes pending at once; more means the line has stopped being written.
    static constexpr std::size_t kMaxPending = 64;

    // `bufferSize` counts the terminating zero of a frame, so frames of up to bufferSize - 1
    // characters fit.
    explicit SendSlot(std::size_t bufferSize);

    // Stores `text` as a pending frame; false (and nothing stored) when it does not fit, or
    // when it would be one frame more than kMaxPending.
    [[nodiscard]] bool put(std::string_view text);
    // Moves the oldest pending frame into `out` (which keeps its capacity); false when nothing
    // is pending.
    [[nodiscard]] bool take(std::string& out);
    [[nodiscard]] bool hasPending() const;
    [[nodiscard]] std::size_t pendingCount() const;
    [[nodiscard]] std::size_t bufferSize() const { return m_nBufferSize; }

    // What makes two frames the same command: the start mark and the two-digit code.
    [[nodiscard]] static std::string_view codeOf(std::string_view frame) { return frame.substr(0, 3); }

private:
    mutable std::mutex m_lock;
    std::size_t m_nBufferSize;
    std::vector<std::string> m_pending; // oldest first
};

} // namespace serial
