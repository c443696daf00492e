/*
 * Finds the window thread by comparing with the QCoreApplication's thread, posts work as queued
 * invocations on the application object, and implements the dispatching wait as a local event loop
 * ended by a polling timer.
 */
#include "fw/core/WindowThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <thread>

namespace fw {

bool onWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application, no thread counts as the window thread.
    return app && QThread::currentThread() == app->thread();
}

bool postToWindowThread(std::function<void()> job)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // The queued connection makes the job run later from the application thread's event loop, even
    // when called on that thread.
    return QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}

void waitWhileDispatching(const std::function<bool()>& done, std::chrono::milliseconds recheck)
{
    if (done())
        return;
    // Off the window thread there is nothing to dispatch, so it sleeps `recheck` between checks.
    if (!onWindowThread()) {
        while (!done())
            std::this_thread::sleep_for(recheck);
        return;
    }
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(recheck);
    // The timer's check is what quits the loop: a done() made true by an event is seen at the next
    // tick.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start();
    // The loop may be entered with the condition already met by an event handled above us.
    if (!done())
        loop.exec();
}

} // namespace fw
