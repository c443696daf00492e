// A termination signal becomes a call on the window thread, and the default is back afterwards.
#include "fw/core/TerminationSignals.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

TEST(TerminationSignals, EachSignalIsHandedToTheWindowThreadInOrder)
{
    std::vector<int> seen;
    {
        const fw::TerminationSignals watch([&seen](int signal) { seen.push_back(signal); });
        ASSERT_TRUE(watch.isWatching());
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(seen.empty()) << "never inside the signal handler";
        EXPECT_TRUE(testing_support::waitFor([&] { return seen.size() == 3; }));
    }
    EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));

    struct sigaction now = {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);

    // Watched again by a new object.
    const fw::TerminationSignals again([&seen](int signal) { seen.push_back(signal); });
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(testing_support::waitFor([&] { return seen.size() == 4; }));
}

} // namespace
