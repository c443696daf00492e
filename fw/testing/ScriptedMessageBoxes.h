// Message boxes for tests: every request is recorded, answers come from a script (then a
// default), and a hook runs "while the box is open" so a test can do what the nested event loop
// of a real box would dispatch. Safe to call from any thread.
#pragma once

#include "fw/core/MessageBoxes.h"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace fw {

class ScriptedMessageBoxes final : public MessageBoxes
{
public:
    BoxAnswer show(const BoxRequest& request) override;
    std::optional<BoxAnswer> showUnlessStopped(const BoxRequest& request, const StopToken& stop) override;

    // Answers for the next boxes, in order; once used up, every box gets the default.
    void queueAnswers(std::initializer_list<BoxAnswer> answers);
    void setDefaultAnswer(BoxAnswer answer);
    // Runs on the calling thread while the box is "open", before the answer is returned.
    void setWhileOpen(std::function<void(const BoxRequest&)> hook);
    // While set, a box shown through showUnlessStopped stays open until the stop is raised or
    // closeHeldBoxes() is called: the state of a user who has not yet pressed OK.
    void setHoldOpen(bool hold);
    void closeHeldBoxes();

    [[nodiscard]] std::vector<BoxRequest> requests() const;
    [[nodiscard]] std::size_t count() const;
    [[nodiscard]] std::size_t heldNow() const;
    void clear();

private:
    BoxAnswer record(const BoxRequest& request);

    mutable std::mutex m_mutex;
    std::vector<BoxRequest> m_requests;
    std::deque<BoxAnswer> m_answers;
    BoxAnswer m_default = BoxAnswer::Ok;
    std::function<void(const BoxRequest&)> m_whileOpen;
    bool m_holdOpen = false;
    std::size_t m_held = 0;
    StopToken m_release; // raised by closeHeldBoxes()
};

} // namespace fw
