/*
 * Tests MessageRoute, which carries messages from any thread to a MessageTarget on the window
 * thread. send waits for the handler's result, post returns at once, and sendEach hands over each
 * byte as its own message, followed by a list of trailing messages. RecordingTarget records each
 * delivery, notes whether it ran on the window thread and returns twice wParam, so each result can
 * be traced. The tests cover order, waiting for the handler, a stop or close releasing a sender,
 * dropping abandoned or closed messages, and the work a sender runs while it waits.
 */
#include "fw/core/MessageRoute.h"

#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <utility>
#include <vector>

using testing_support::waitFor;

namespace {

// One delivery as the target saw it; the defaulted == compares all four fields.
struct Message
{
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool onWindowThread;
    bool operator==(const Message&) const = default;
};

struct RecordingTarget : fw::MessageTarget
{
    std::vector<Message> received;
    std::function<void()> whileHandling;
    // Returns twice wParam, so sending 21 gives 42, and a result shows which message it answered.
    std::intptr_t onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        received.push_back({message, wParam, lParam, fw::onWindowThread()});
        if (whileHandling)
            whileHandling();
        return static_cast<std::intptr_t>(wParam) * 2;
    }
};

// Runs `work` on a worker thread while the window thread dispatches until it has finished.
template <typename Work> auto runOnWorker(Work work)
{
    // launch::async runs the work on its own thread; the test waits until the future is ready, and
    // get returns the result or rethrows what the work threw.
    auto future = std::async(std::launch::async, std::move(work));
    EXPECT_TRUE(
        waitFor([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return future.get();
}

TEST(MessageRoute, SendRunsTheHandlerOnTheWindowThreadInOrderAndReturnsItsResult)
{
    RecordingTarget target;
    fw::MessageRoute route;
    route.open(&target);
    const fw::StopToken stop;
    // Fifty sends with wParam 0 to 49 from one worker must arrive in that order, each with result
    // 2 × wParam.
    const auto results = runOnWorker([&] {
        std::vector<std::optional<std::intptr_t>> out;
        for (std::uintptr_t byte = 0; byte < 50; ++byte)
            out.push_back(route.send(1031, byte, 3, stop));
        return out;
    });
    ASSERT_EQ(target.received.size(), 50u);
    for (std::uintptr_t byte = 0; byte < 50; ++byte) {
        EXPECT_EQ(target.received[byte], (Message{1031, byte, 3, true}));
        EXPECT_EQ(results[byte], static_cast<std::intptr_t>(byte * 2));
    }
}

TEST(MessageRoute, SenderWaitsUntilTheHandlerHasReturned)
{
    RecordingTarget target;
    fw::MessageRoute route;
    route.open(&target);
    std::atomic<bool> handlerReturned = false;
    // The handler runs a 20 ms nested loop before it sets the flag, so the sender reads true only
    // if send waited for the handler to finish.
    target.whileHandling = [&] {
        QEventLoop loop; // the handler takes a while and dispatches meanwhile
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        handlerReturned = true;
    };
    const fw::StopToken stop;
    const bool sawReturn = runOnWorker([&] {
        (void)route.send(1031, 1, 1, stop);
        return handlerReturned.load();
    });
    EXPECT_TRUE(sawReturn);
}

TEST(MessageRoute, StopReleasesASenderWhoseHandlerIsStillInANestedLoop)
{
    RecordingTarget target;
    fw::MessageRoute route;
    route.open(&target);
    const fw::StopToken stop;
    // The result starts at 0, so nullopt shows send returned empty because of the stop.
    std::optional<std::intptr_t> result = 0;
    std::atomic<bool> senderBack = false;
    bool senderBackWhileHandlerOpen = false;
    target.whileHandling = [&] {
        // Like a modal box opened inside the handler: raise the stop from its nested loop and
        // keep the handler open until the sender has given up.
        stop.request();
        // The handler stays open until the sender is back, so a true flag proves the stop, not the
        // handler's return, released the sender.
        senderBackWhileHandlerOpen = waitFor([&] { return senderBack.load(); });
    };
    std::thread sender([&] {
        result = route.send(1031, 7, 1, stop);
        senderBack = true;
    });
    ASSERT_TRUE(waitFor([&] { return senderBack.load(); }));
    sender.join();
    EXPECT_TRUE(senderBackWhileHandlerOpen);
    EXPECT_EQ(result, std::nullopt);
}

TEST(MessageRoute, AMessageAbandonedBeforeItRanIsNeverDelivered)
{
    RecordingTarget target;
    fw::MessageRoute route;
    route.open(&target);
    const fw::StopToken stop;
    std::optional<std::intptr_t> result = 0;
    // The stop is up before the worker sends: the worker queues the message, gives up at once,
    // and the queued message must not run when the window thread gets to it.
    stop.request();
    std::thread sender([&] { result = route.send(1031, 9, 1, stop); });
    sender.join();
    // Gives the queued message its chance to run, so an empty record proves it was dropped and not
    // merely delayed.
    QCoreApplication::processEvents();
    EXPECT_EQ(result, std::nullopt);
    EXPECT_TRUE(target.received.empty());
}

TEST(MessageRoute, NothingArrivesAfterClose)
{
    RecordingTarget target;
    fw::MessageRoute route;
    route.open(&target);
    route.post(1034, 0, 2);
    // One post comes from the window thread and one from another thread; close comes before either
    // is processed, so both must be dropped.
    std::thread([&] { route.post(1034, 0, 3); }).join();
    route.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(target.received.empty());
    EXPECT_FALSE(route.isOpen());
    const fw::StopToken stop;
    EXPECT_EQ(runOnWorker([&] { return route.send(1031, 1, 1, stop); }), std::nullopt);
}

TEST(MessageRoute, PostedMessagesArriveInOrderAfterTheSenderMovedOn)
{
    RecordingTarget target;
    fw::MessageRoute route;
    route.open(&target);
    std::thread([&] {
        route.post(1034, 1, 4);
        route.post(1034, 2, 4);
    }).join();
    // The posting thread has already ended, yet both messages arrive later, in the order they were
    // posted.
    ASSERT_TRUE(waitFor([&] { return target.received.size() == 2; }));
    EXPECT_EQ(target.received[0], (Message{1034, 1, 4, true}));
    EXPECT_EQ(target.received[1], (Message{1034, 2, 4, true}));
}

TEST(MessageRoute, SendEachHandsEveryByteOverAsItsOwnMessageInOrder)
{
    RecordingTarget target;
    fw::MessageRoute route;
    route.open(&target);
    const fw::StopToken stop;
    std::vector<unsigned char> bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    const std::size_t handled = runOnWorker([&] {
        // The trailing messages 1026 and 1032 follow all 300 bytes, each with wParam 0 and the
        // same lParam 4; the count returned covers the bytes only.
        return route.sendEach(1031, bytes.data(), bytes.size(), 4, stop, {1026, 1032});
    });
    EXPECT_EQ(handled, bytes.size());
    ASSERT_EQ(target.received.size(), bytes.size() + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(target.received[i], (Message{1031, bytes[i], 4, true}));
    EXPECT_EQ(target.received[bytes.size()], (Message{1026, 0, 4, true}));
    EXPECT_EQ(target.received[bytes.size() + 1], (Message{1032, 0, 4, true}));
}

struct CutShortCase
{
    std::string name;
    bool closeInsteadOfStop;
};

class SendEachCutShort : public testing::TestWithParam<CutShortCase>
{
};

TEST_P(SendEachCutShort, WhatFollowsAStopOrACloseInsideAHandlerIsDropped)
{
    RecordingTarget target;
    fw::MessageRoute route;
    route.open(&target);
    const fw::StopToken stop;
    target.whileHandling = [&] {
        // The sixth delivery is byte '5'; a stop or close raised then must keep the other four
        // bytes and the trailing 1032 from arriving. Whether that sixth byte counts as handled is
        // left open, hence at most 6.
        if (target.received.size() == 6) {
            if (GetParam().closeInsteadOfStop)
                route.close();
            else
                stop.request();
        }
    };
    // The literal has 11 bytes including its terminator, and only the first 10 are sent.
    const unsigned char bytes[] = "0123456789";
    const std::size_t handled = runOnWorker([&] { return route.sendEach(1031, bytes, 10, 1, stop, {1032}); });
    QCoreApplication::processEvents();
    EXPECT_EQ(target.received.size(), 6u);
    EXPECT_LE(handled, 6u);
}

INSTANTIATE_TEST_SUITE_P(Ways, SendEachCutShort,
                         testing::Values(CutShortCase{"StopRaised", false},
                                         CutShortCase{"RouteClosed", true}),
                         [](const auto& info) { return info.param.name; });

TEST(MessageRoute, SendFromTheWindowThreadCallsDirectly)
{
    RecordingTarget target;
    fw::MessageRoute route;
    route.open(&target);
    const fw::StopToken stop;
    // Called on the window thread with no worker, the handler runs at once and 21 gives 42.
    EXPECT_EQ(route.send(1033, 21, 1, stop), 42);
    EXPECT_EQ(target.received.size(), 1u);
}

} // namespace

namespace {

TEST(MessageRoute, ASenderWaitingForTheWindowThreadRunsItsMeanwhileWork)
{
    // The window thread is busy (it does not dispatch) for a while: the sender goes on with its
    // own work (the monitor thread reads the line ahead) and still gets its message handled, or
    // gives up on the stop. The window thread itself never runs that work.
    RecordingTarget target;
    fw::MessageRoute route;
    route.open(&target);
    // Runs twice with a fresh stop each time: once until the handler runs and once until the stop
    // releases the sender.
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "handled");
        const fw::StopToken stop;
        std::atomic<int> meanwhile = 0;
        std::atomic<bool> meanwhileOnWindowThread = false;
        // Counts runs of the work and notes whether any run took place on the window thread.
        const auto work = [&] {
            meanwhile += 1;
            meanwhileOnWindowThread = meanwhileOnWindowThread || fw::onWindowThread();
        };
        auto sending = std::async(std::launch::async, [&] {
            const auto one = route.send(1031, 21, 3, stop, work);
            const unsigned char bytes[] = {'$', '*'};
            const std::size_t each = route.sendEach(1031, bytes, 2, 3, stop, {}, work);
            return std::make_pair(one, each);
        });
        // The window thread sleeps without dispatching; at least 3 runs of the work show the
        // sender kept working while it waited.
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // busy, not dispatching
        EXPECT_GE(meanwhile.load(), 3) << "the sender did nothing while it waited";
        if (stopped) {
            // Still busy: the stop alone releases the sender, which drops what it handed over.
            stop.request();
            EXPECT_EQ(sending.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        }
        EXPECT_TRUE(
            waitFor([&] { return sending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        const auto [one, each] = sending.get();
        EXPECT_EQ(one.has_value(), !stopped);
        // When stopped, send gives nothing and sendEach reports 0 handled; otherwise both bytes
        // count.
        EXPECT_EQ(each, stopped ? 0u : 2u);
        EXPECT_FALSE(meanwhileOnWindowThread.load());
    }
}

} // namespace
