/*
 * Implements the shared stop flag: every copy of a token points at one State, and both waits sleep
 * on its condition variable, so request() or update() wakes any waiter at once. A waiter tests its
 * condition and the flag under the same mutex, and the give-up callback runs under it too, so the
 * side that changes the condition through update() sees consistently whether the waiter is still
 * there.
 */
#include "fw/core/StopToken.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace fw {

struct StopToken::State
{
    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false;
};

// Each default-constructed token gets fresh state; only copies share it.
StopToken::StopToken() : m_state(std::make_shared<State>()) {}

void StopToken::request() const
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->requested = true;
    }
    // The flag was written under the lock, so a waiter woken after the lock is released cannot
    // miss it.
    m_state->wake.notify_all();
}

void StopToken::reset() const
{
    std::lock_guard lock(m_state->mutex);
    // No notify: clearing the flag cannot make any wait finish.
    m_state->requested = false;
}

bool StopToken::isRequested() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requested;
}

void StopToken::update(const std::function<void()>& change) const
{
    {
        std::lock_guard lock(m_state->mutex);
        // change runs under the mutex that waiters read ready() under, so a waiter never sees half
        // of it.
        change();
    }
    m_state->wake.notify_all();
}

bool StopToken::waitUntil(const std::function<bool()>& ready, const std::function<void()>& onGiveUp) const
{
    std::unique_lock lock(m_state->mutex);
    m_state->wake.wait(lock, [&] { return ready() || m_state->requested; });
    // ready() is tested before the stop, so when both hold, the wait counts as a success.
    if (ready())
        return true;
    if (onGiveUp)
        onGiveUp();
    return false;
}

bool StopToken::waitUntil(const std::function<bool()>& ready, const std::function<void()>& onGiveUp,
                          int everyMs, const std::function<void()>& meanwhile) const
{
    if (!meanwhile)
        return waitUntil(ready, onGiveUp);
    for (;;) {
        {
            std::unique_lock lock(m_state->mutex);
            // wait_for returns after everyMs even when nothing changed; the lock ends with the
            // block, so meanwhile runs unlocked and may itself call update().
            m_state->wake.wait_for(lock, std::chrono::milliseconds(everyMs),
                                   [&] { return ready() || m_state->requested; });
            if (ready())
                return true;
            if (m_state->requested) {
                if (onGiveUp)
                    onGiveUp();
                return false;
            }
        }
        meanwhile();
    }
}

} // namespace fw
