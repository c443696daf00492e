/*
 * Checks the window-thread helpers. The thread running the tests counts as the window thread.
 * postToWindowThread queues a job from any thread to run there in posting order, and
 * waitWhileDispatching runs those jobs until its condition holds.
 */
#include "fw/core/WindowThread.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(WindowThread, TheTestThreadIsTheWindowThreadAndWorkersAreNot)
{
    EXPECT_TRUE(fw::onWindowThread());
    bool onWorker = true;
    // join completes before onWorker is read, so the worker's write is finished.
    std::thread([&] { onWorker = fw::onWindowThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST(WindowThread, WaitingDispatchesWhatAWorkerPostsUntilTheConditionHolds)
{
    // The worker's job can only run if the wait dispatches; it is what ends the wait.
    bool jobRan = false;
    std::thread worker([&] { fw::postToWindowThread([&] { jobRan = true; }); });
    fw::waitWhileDispatching([&] { return jobRan; });
    worker.join();
    EXPECT_TRUE(jobRan);
}

TEST(WindowThread, PostedJobsRunInOrderOnTheWindowThread)
{
    std::vector<int> order;
    std::atomic<bool> allOnWindowThread = true;
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i)
            fw::postToWindowThread([&, i] {
                // Each job checks the thread it runs on.
                allOnWindowThread = allOnWindowThread && fw::onWindowThread();
                order.push_back(i);
            });
    });
    worker.join();
    // The worker is joined first, so all 20 jobs are already queued; the wait runs them.
    fw::waitWhileDispatching([&] { return order.size() == 20; });
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(allOnWindowThread);
}

TEST(WindowThread, AConditionAlreadyMetReturnsAtOnce)
{
    int checks = 0;
    // The condition holds on the first check, so it is evaluated exactly once.
    fw::waitWhileDispatching([&] { return ++checks > 0; });
    EXPECT_EQ(checks, 1);
}

} // namespace
