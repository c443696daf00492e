/*
 * Holds the frames waiting to be written, under one lock, oldest first. A frame whose code is
 * already pending overwrites it in place, and a new code joins the end.
 */
#include "serial/SendSlot.h"

#include <algorithm>

namespace serial {

// A size of 0 is raised to 1, so every put of a non-empty frame fails rather than the count going
// wrong.
SendSlot::SendSlot(std::size_t bufferSize) : m_nBufferSize(std::max<std::size_t>(bufferSize, 1)) {}

bool SendSlot::put(std::string_view text)
{
    // Uses >= because the size counts a terminating zero: with size 8, frames of 7 characters fit.
    if (text.size() >= m_nBufferSize)
        return false;
    std::lock_guard lock(m_lock);
    const auto sameCode = std::find_if(m_pending.begin(), m_pending.end(), [&](const std::string& frame) {
        return codeOf(frame) == codeOf(text);
    });
    if (sameCode != m_pending.end()) {
        sameCode->assign(text);
        return true;
    }
    if (m_pending.size() >= kMaxPending)
        return false;
    m_pending.emplace_back(text);
    return true;
}

bool SendSlot::take(std::string& out)
{
    std::lock_guard lock(m_lock);
    if (m_pending.empty())
        return false;
    out.assign(m_pending.front());
    m_pending.erase(m_pending.begin());
    return true;
}

bool SendSlot::hasPending() const
{
    std::lock_guard lock(m_lock);
    return !m_pending.empty();
}

std::size_t SendSlot::pendingCount() const
{
    std::lock_guard lock(m_lock);
    return m_pending.size();
}

} // namespace serial
