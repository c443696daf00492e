/*
 * Carries window messages from any thread to the MessageTarget that open() registered, and the
 * handler always runs on the window thread. send() waits for one handler's result; sendEach()
 * delivers bytes one call each, then the trailing messages, and waits for the count; post() queues
 * one call without waiting. Each queued call holds the Gate it saw when it was queued, so close()
 * or a later open() cuts it off before the handler runs. On the window thread, send and sendEach
 * call the handler directly.
 */
#include "fw/core/MessageRoute.h"

#include "fw/core/WindowThread.h"

#include <atomic>

namespace fw {

// One per open(): the window thread clears `target` on close, and every queued call checks it
// on the window thread before it runs, so nothing stale arrives after close().
struct MessageRoute::Gate
{
    std::atomic<MessageTarget*> target{nullptr};
};

namespace {

struct PendingCall
{
    // Set by waitUntil's give-up callback and read by the queued call, under stop.update, before
    // it decides whether to run.
    bool abandoned = false; // the sender gave up before the call started
    bool done = false;
    std::intptr_t result = 0;
};

struct PendingBytes
{
    std::vector<unsigned char> bytes;
    std::vector<unsigned> trailing;
    std::size_t handled = 0;
    bool done = false;
};

} // namespace

MessageRoute::~MessageRoute()
{
    close();
}

void MessageRoute::open(MessageTarget* target)
{
    // The previous gate is cleared first, so calls still queued for the old target find a null
    // target and do nothing.
    close();
    auto gate = std::make_shared<Gate>();
    gate->target = target;
    std::lock_guard lock(m_mutex);
    m_gate = std::move(gate);
}

void MessageRoute::close()
{
    std::lock_guard lock(m_mutex);
    if (m_gate)
        m_gate->target = nullptr;
    // Only this route's reference goes; queued calls keep the gate alive but see a null target.
    m_gate.reset();
}

bool MessageRoute::isOpen() const
{
    return currentGate() != nullptr;
}

std::shared_ptr<MessageRoute::Gate> MessageRoute::currentGate() const
{
    std::lock_guard lock(m_mutex);
    return m_gate;
}

std::optional<std::intptr_t> MessageRoute::send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                                const StopToken& stop,
                                                const std::function<void()>& meanwhile) const
{
    std::shared_ptr<Gate> gate = currentGate();
    if (!gate)
        return std::nullopt;
    if (onWindowThread()) {
        MessageTarget* target = gate->target;
        if (!target)
            return std::nullopt;
        return target->onMessage(message, wParam, lParam);
    }

    auto call = std::make_shared<PendingCall>();
    const bool queued = postToWindowThread([gate, call, stop, message, wParam, lParam] {
        bool abandoned = false;
        stop.update([&] { abandoned = call->abandoned; });
        MessageTarget* target = gate->target;
        // Skips the handler when the sender has stopped waiting or the route has closed, but still
        // marks the call done.
        if (abandoned || !target) {
            stop.update([&] { call->done = true; });
            return;
        }
        const std::intptr_t result = target->onMessage(message, wParam, lParam);
        stop.update([&] {
            call->result = result;
            call->done = true;
        });
    });
    if (!queued)
        return std::nullopt;
    // When waitUntil gives up, the sender gets nullopt, and the abandoned mark set by its second
    // callback keeps a call that has not yet started from running.
    if (!stop.waitUntil([&] { return call->done; }, [&] { call->abandoned = true; }, kMeanwhileMs, meanwhile))
        return std::nullopt;
    return call->result;
}

std::size_t MessageRoute::sendEach(unsigned message, const unsigned char* bytes, std::size_t count,
                                   std::intptr_t lParam, const StopToken& stop,
                                   const std::vector<unsigned>& trailing,
                                   const std::function<void()>& meanwhile) const
{
    std::shared_ptr<Gate> gate = currentGate();
    // With no route, or nothing to deliver, no call is queued and 0 comes back.
    if (!gate || (count == 0 && trailing.empty()))
        return 0;
    // Runs on the window thread: one handler call per byte, then the trailing messages.
    const auto deliverAll = [message, lParam](Gate& gate, const StopToken& stop, const unsigned char* data,
                                              std::size_t size, const std::vector<unsigned>& after) {
        std::size_t handled = 0;
        const auto deliver = [&](unsigned what, std::uintptr_t wParam) {
            MessageTarget* target = gate.target;
            if (!target || stop.isRequested())
                return false;
            target->onMessage(what, wParam, lParam);
            return true;
        };
        // Stops at the first refused byte and returns how many bytes were handled; trailing
        // messages are never counted and go only after every byte. With 3 bytes, one trailing
        // message and stop raised after the second byte, 2 comes back and the trailing message is
        // not sent.
        for (; handled < size; ++handled)
            if (!deliver(message, data[handled]))
                return handled;
        for (const unsigned what : after)
            if (!deliver(what, 0))
                break;
        return handled;
    };
    if (onWindowThread())
        return deliverAll(*gate, stop, bytes, count, trailing);

    auto call = std::make_shared<PendingBytes>();
    // The bytes and the trailing list are copied, since the queued call can run after this
    // function has returned.
    call->bytes.assign(bytes, bytes + count);
    call->trailing = trailing;
    const bool queued = postToWindowThread([gate, call, stop, deliverAll] {
        const std::size_t handled =
            deliverAll(*gate, stop, call->bytes.data(), call->bytes.size(), call->trailing);
        stop.update([&] {
            call->handled = handled;
            call->done = true;
        });
    });
    if (!queued)
        return 0;
    std::size_t handled = 0;
    (void)stop.waitUntil(
        [&] {
            handled = call->handled;
            return call->done;
        },
        {}, kMeanwhileMs, meanwhile);
    return handled;
}

void MessageRoute::post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const
{
    std::shared_ptr<Gate> gate = currentGate();
    if (!gate)
        return;
    // Nothing waits: a post that cannot be queued, or whose route has closed by the time it runs,
    // reaches no handler.
    postToWindowThread([gate, message, wParam, lParam] {
        if (MessageTarget* target = gate->target)
            target->onMessage(message, wParam, lParam);
    });
}

} // namespace fw
