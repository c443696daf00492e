// A stop request shared between the window thread and a worker thread. A worker that waits for
// the window thread (a delivery, a message box) waits through the token, so raising the stop
// wakes it at once and it gives up instead of waiting for ever.
#pragma once

#include <functional>
#include <memory>

namespace fw {

class StopToken
{
public:
    StopToken();

    // Copies share one state: the window thread raises the stop, the worker sees it.
    void request() const;
    void reset() const;
    [[nodiscard]] bool isRequested() const;

    // Runs `change` under the token's lock and wakes every waiter, so that whatever `change`
    // makes true is seen by a waiter together with the stop state.
    void update(const std::function<void()>& change) const;

    // Blocks the calling thread until `ready()` holds (returns true) or a stop is requested
    // (returns false). `ready` is evaluated under the token's lock; `onGiveUp` runs under the
    // same lock when the wait ends on the stop, so the other side can tell that nobody waits.
    [[nodiscard]] bool waitUntil(const std::function<bool()>& ready,
                                 const std::function<void()>& onGiveUp = {}) const;
    // The same, running `meanwhile` (outside the lock) every `everyMs` milliseconds while it
    // waits: a worker that waits for the window thread can go on watching its own input.
    [[nodiscard]] bool waitUntil(const std::function<bool()>& ready, const std::function<void()>& onGiveUp,
                                 int everyMs, const std::function<void()>& meanwhile) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace fw
