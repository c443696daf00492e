/*
 * A helper object parented to the window watches the window's events; the first paint schedules
 * run() through a zero-delay timer, and an optional deadline timer calls run() too. run() lets
 * only the first caller through, runs the task and deletes the helper.
 */
#include "fw/widgets/AfterFirstPaint.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace fw {

namespace {

class AfterFirstPaint final : public QObject
{
public:
    // As the window's child, the helper and the timers bound to it go with the window, so the task
    // never runs after the window is destroyed.
    AfterFirstPaint(QWidget* window, std::function<void()> task) : QObject(window), m_task(std::move(task))
    {
        window->installEventFilter(this);
    }

    // Once: the paint's and the deadline's turn, whichever comes first.
    void run()
    {
        // Both the paint and the deadline can arrive before deleteLater takes effect; m_done makes
        // the second call do nothing.
        if (m_done)
            return;
        m_done = true;
        parent()->removeEventFilter(this);
        m_task();
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            // The filter is removed at once, so further paints before run() queue no more calls.
            watched->removeEventFilter(this);
            // After the paint has been delivered, not inside it.
            QTimer::singleShot(0, this, [this] { run(); });
        }
        // The event is never consumed; the paint still reaches the window.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_task;
    bool m_done = false;
};

} // namespace

void afterFirstPaint(QWidget* window, std::function<void()> task,
                     std::optional<std::chrono::milliseconds> latest)
{
    auto* waiter = new AfterFirstPaint(window, std::move(task));
    if (latest)
        QTimer::singleShot(*latest, waiter, [waiter] { waiter->run(); });
}

} // namespace fw
