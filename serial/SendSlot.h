// The port's single-slot send buffer: the window thread puts a frame, the monitor thread takes
// it into a buffer of its own before writing, so a later put never changes bytes being written.
// A put before the take replaces the earlier frame: only the latest is sent.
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
    // `bufferSize` counts the terminating zero of the frame, so frames of up to bufferSize - 1
    // characters fit.
    explicit SendSlot(std::size_t bufferSize);

    // Stores `text` as the pending frame; false (and nothing stored) when it does not fit.
    [[nodiscard]] bool put(std::string_view text);
    // Moves the pending frame into `out` (which keeps its capacity: no allocation once it has
    // grown to the buffer size); false when nothing is pending.
    [[nodiscard]] bool take(std::string& out);
    [[nodiscard]] bool hasPending() const;
    [[nodiscard]] std::size_t bufferSize() const { return m_buffer.size(); }

private:
    mutable std::mutex m_lock;
    std::vector<char> m_buffer; // the frame and its terminating zero
    std::size_t m_nSendLength = 0;
    bool m_bPending = false;
};

} // namespace serial
