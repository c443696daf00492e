/*
 * Every box request goes through record(), which under the mutex logs the request, takes the next
 * scripted answer or the default, and copies the open-box hook. showUnlessStopped can then hold
 * the box open by polling until the caller's stop or the release token is raised, counting held
 * boxes in m_held. setHoldOpen gives each hold period a fresh release token, and closeHeldBoxes
 * raises it, freeing the boxes that wait on it.
 */
#include "fw/testing/ScriptedMessageBoxes.h"

#include <thread>

namespace fw {

BoxAnswer ScriptedMessageBoxes::record(const BoxRequest& request)
{
    // The hook is copied under the lock and run after it is released, so the hook may call back
    // into this object (queueAnswers, requests) without deadlocking on the non-recursive mutex.
    std::function<void(const BoxRequest&)> hook;
    BoxAnswer answer = BoxAnswer::Ok;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        // Example: after queueAnswers({Yes, No}), the first two boxes get Yes then No, and the
        // third gets m_default.
        if (m_answers.empty()) {
            answer = m_default;
        } else {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        hook = m_whileOpen;
    }
    if (hook)
        hook(request);
    return answer;
}

BoxAnswer ScriptedMessageBoxes::show(const BoxRequest& request)
{
    return record(request);
}

std::optional<BoxAnswer> ScriptedMessageBoxes::showUnlessStopped(const BoxRequest& request,
                                                                 const StopToken& stop)
{
    const BoxAnswer answer = record(request);
    StopToken release;
    {
        std::lock_guard lock(m_mutex);
        if (!m_holdOpen)
            return answer;
        ++m_held;
        // The copy shares state with m_release, so closeHeldBoxes raising it is seen below without
        // taking the mutex.
        release = m_release;
    }
    // Held open: wait for either the caller's stop or the test closing the box.
    std::optional<BoxAnswer> result;
    // Polled every millisecond rather than waited on, since two separate tokens must be watched.
    while (!stop.isRequested() && !release.isRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A raised stop wins: the answer is dropped and nullopt returned, even when the release was
    // raised as well.
    if (!stop.isRequested())
        result = answer;
    std::lock_guard lock(m_mutex);
    --m_held;
    return result;
}

void ScriptedMessageBoxes::queueAnswers(std::initializer_list<BoxAnswer> answers)
{
    std::lock_guard lock(m_mutex);
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

void ScriptedMessageBoxes::setDefaultAnswer(BoxAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_default = answer;
}

void ScriptedMessageBoxes::setWhileOpen(std::function<void(const BoxRequest&)> hook)
{
    std::lock_guard lock(m_mutex);
    m_whileOpen = std::move(hook);
}

void ScriptedMessageBoxes::setHoldOpen(bool hold)
{
    std::lock_guard lock(m_mutex);
    m_holdOpen = hold;
    if (hold)
        m_release = StopToken();
}

void ScriptedMessageBoxes::closeHeldBoxes()
{
    std::lock_guard lock(m_mutex);
    m_release.request();
}

std::vector<BoxRequest> ScriptedMessageBoxes::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t ScriptedMessageBoxes::count() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

std::size_t ScriptedMessageBoxes::heldNow() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

void ScriptedMessageBoxes::clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    // Only the log and the queued answers are cleared; the default, the hook and the hold state
    // stay.
    m_answers.clear();
}

} // namespace fw
