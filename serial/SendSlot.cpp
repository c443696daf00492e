#include "serial/SendSlot.h"

#include <algorithm>

namespace serial {

SendSlot::SendSlot(std::size_t bufferSize) : m_buffer(std::max<std::size_t>(bufferSize, 1), '\0') {}

bool SendSlot::put(std::string_view text)
{
    if (text.size() >= m_buffer.size())
        return false;
    std::lock_guard lock(m_lock);
    std::copy(text.begin(), text.end(), m_buffer.begin());
    m_buffer[text.size()] = '\0';
    m_nSendLength = text.size();
    m_bPending = true;
    return true;
}

bool SendSlot::take(std::string& out)
{
    std::lock_guard lock(m_lock);
    if (!m_bPending)
        return false;
    out.assign(m_buffer.data(), m_nSendLength);
    m_bPending = false;
    return true;
}

bool SendSlot::hasPending() const
{
    std::lock_guard lock(m_lock);
    return m_bPending;
}

} // namespace serial
