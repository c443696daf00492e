// The start, poll and watchdog timers on virtual time.
#include "LinkFixture.h"

namespace {

using protocol::LinkState;

// Moves virtual time a millisecond at a time until the panel has gone offline; returns the
// milliseconds that took, or -1 if it stayed connected for `limitMs`.
int msUntilOffline(fw::VirtualClock& clock, const CTrelmoDlg& dlg, int limitMs)
{
    for (int ms = 1; ms <= limitMs; ++ms) {
        clock.advance(1);
        if (!dlg.m_bConnected)
            return ms;
    }
    return -1;
}

TEST_F(LinkFixture, StartTimerFiresOnceAndStartsFastPolling)
{
    connect();
    sent.clear();
    clock.advance(protocol::kStartDelayMs - 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(linkState(), LinkState::Starting);
    clock.advance(1);
    EXPECT_FALSE(running(protocol::TIMER_START));
    EXPECT_EQ(period(protocol::TIMER_POLL), protocol::kFastPollMs);
    EXPECT_EQ(period(protocol::TIMER_WATCHDOG), protocol::kFastWatchdogMs);
    EXPECT_EQ(linkState(), LinkState::Polling);
    for (int poll = 1; poll <= 3; ++poll) {
        reply("12;0"); // keep the watchdog content
        sent.clear();
        clock.advance(protocol::kFastPollMs);
        EXPECT_EQ(sent, std::vector<std::string>{"$12;*"}) << "poll " << poll;
    }
}

TEST_F(LinkFixture, SilentLaserTripsTheWatchdogRightAfterTheStart)
{
    connect();
    dlg->m_bReplySeen = 0;
    // 1200 ms of start delay, then one watchdog period with no reply.
    EXPECT_EQ(msUntilOffline(clock, *dlg, 10000), protocol::kStartDelayMs + protocol::kFastWatchdogMs);
    EXPECT_EQ(text(IDC_FEEDBACK_PROMPT), QStringLiteral("GUI关闭"));
    EXPECT_EQ(boxes.count(), 0u); // a silent laser is reported by the offline look alone
}

TEST_F(LinkFixture, ReplySeenLeftFromTheLastConnectionLetsOneLookPass)
{
    dlg->m_bReplySeen = 1;
    connect();
    EXPECT_EQ(msUntilOffline(clock, *dlg, 10000), protocol::kStartDelayMs + 2 * protocol::kFastWatchdogMs);
}

TEST_F(LinkFixture, WatchdogTripsOneToTwoPeriodsAfterTheLastReply)
{
    struct Case
    {
        bool slow;
        int replyAtMs; // after polling started
    };
    const Case cases[] = {{false, 1}, {false, 250}, {false, 799}, {false, 800}, {false, 1333},
                          {true, 1},  {true, 1000}, {true, 2299}, {true, 2300}, {true, 3001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.slow ? "slow" : "fast") << " reply at " << c.replyAtMs);
        connectAndPoll();
        reply("12;0"); // the link is alive when the case starts
        if (c.slow) {
            dlg->m_bUserCommand = 1;
            reply("27;10"); // a confirmed command: slow periods from now on
        }
        const int period = c.slow ? protocol::kSlowWatchdogMs : protocol::kFastWatchdogMs;
        clock.advance(c.replyAtMs);
        ASSERT_EQ(dlg->m_bConnected, 1);
        reply(c.slow ? "12;0" : "13;1");
        const int silentMs = msUntilOffline(clock, *dlg, 3 * period);
        EXPECT_GE(silentMs, period);
        EXPECT_LE(silentMs, 2 * period);
        if (dlg->m_bConnected)
            click(IDC_CONNECT);
    }
}

TEST_F(LinkFixture, ConfirmedCommandMovesPollingToTheSlowPeriods)
{
    connectAndPoll();
    dlg->m_bUserCommand = 1;
    clock.killTimer(dlg.get(), protocol::TIMER_WATCHDOG);
    clock.killTimer(dlg.get(), protocol::TIMER_POLL);
    EXPECT_EQ(linkState(), LinkState::Awaiting);
    reply("27;10");
    EXPECT_EQ(linkState(), LinkState::Polling);
    sent.clear();
    clock.advance(protocol::kSlowPollMs - 1);
    EXPECT_TRUE(sent.empty());
    clock.advance(1);
    EXPECT_EQ(sent, std::vector<std::string>{"$12;*"});
}

TEST_F(LinkFixture, WatchdogHoldsWhileABoxOpenedByAReceivedByteIsShown)
{
    connectAndPoll();
    dlg->m_bReplySeen = 0;
    // The operator leaves the "E" box open for ten seconds of ticks.
    boxes.setWhileOpen([this](const fw::BoxRequest&) { clock.advance(10000); });
    feed("$E");
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(dlg->m_bConnected, 1);
    boxes.setWhileOpen({});
    feed("*");
    // Afterwards the watchdog watches again: the silent line trips it within two periods.
    const int silentMs = msUntilOffline(clock, *dlg, 3 * protocol::kFastWatchdogMs);
    EXPECT_GT(silentMs, 0);
    EXPECT_LE(silentMs, 2 * protocol::kFastWatchdogMs);
}

TEST_F(LinkFixture, StateTransitionsOfOneConnection)
{
    EXPECT_EQ(linkState(), LinkState::Offline);
    connect();
    EXPECT_EQ(linkState(), LinkState::Starting);
    clock.advance(protocol::kStartDelayMs);
    EXPECT_EQ(linkState(), LinkState::Polling);
    reply("12;0");
    clock.advance(protocol::kFastWatchdogMs); // the watchdog clears the mark and goes on
    EXPECT_EQ(dlg->m_bReplySeen, 0);
    EXPECT_EQ(linkState(), LinkState::Polling);
    dlg->m_bUserCommand = 1;
    clock.killTimer(dlg.get(), protocol::TIMER_WATCHDOG);
    clock.killTimer(dlg.get(), protocol::TIMER_POLL);
    EXPECT_EQ(linkState(), LinkState::Awaiting);
    reply("29;7");
    EXPECT_EQ(linkState(), LinkState::Held);
    reply("45;1");
    EXPECT_EQ(linkState(), LinkState::Polling);
    click(IDC_CONNECT);
    EXPECT_EQ(linkState(), LinkState::Offline);
}

} // namespace
