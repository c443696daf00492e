// Carries numbered messages from a worker thread to a MessageTarget on the window thread.
// send() is synchronous (the worker waits until onMessage has returned), but the wait gives up
// when the worker's stop is raised, so the window thread can always stop a delivering worker.
#pragma once

#include "fw/core/MessageTarget.h"
#include "fw/core/StopToken.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace fw {

class MessageRoute
{
public:
    MessageRoute() = default;
    ~MessageRoute();
    MessageRoute(const MessageRoute&) = delete;
    MessageRoute& operator=(const MessageRoute&) = delete;

    // Window thread: messages go to `target` from now on (replacing any earlier target).
    void open(MessageTarget* target);
    // Window thread: no message reaches the target after this returns, also none that a worker
    // handed over earlier and the window thread has not handled yet.
    void close();
    [[nodiscard]] bool isOpen() const;

    // Any thread. Runs target->onMessage on the window thread and returns its result; nullopt
    // when the route is closed, or when `stop` was raised before onMessage returned (the
    // message is then dropped if it had not started, or left to finish on its own).
    [[nodiscard]] std::optional<std::intptr_t> send(unsigned message, std::uintptr_t wParam,
                                                    std::intptr_t lParam, const StopToken& stop,
                                                    const std::function<void()>& meanwhile = {}) const;
    // Any thread. Hands `count` bytes over as one message each (wParam: the byte), in order,
    // then each of `trailing` (wParam 0), all in one trip to the window thread, and waits until
    // they are handled. Before each message the stop and the route are checked: what follows a
    // raised stop or a close is dropped. Returns how many bytes were handled (fewer, or 0, when
    // the wait ended on the stop).
    std::size_t sendEach(unsigned message, const unsigned char* bytes, std::size_t count,
                         std::intptr_t lParam, const StopToken& stop,
                         const std::vector<unsigned>& trailing = {},
                         const std::function<void()>& meanwhile = {}) const;
    // Both sends run `meanwhile` on the sending thread every kMeanwhileMs while they wait for
    // the window thread (never when the sender is the window thread itself).
    static constexpr int kMeanwhileMs = 10;
    // Any thread. Queues the message and returns at once; dropped if the route is closed first.
    void post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const;

private:
    struct Gate;
    [[nodiscard]] std::shared_ptr<Gate> currentGate() const;

    mutable std::mutex m_mutex;
    std::shared_ptr<Gate> m_gate;
};

} // namespace fw
