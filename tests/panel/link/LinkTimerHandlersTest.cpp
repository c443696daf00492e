// The start, poll and watchdog timers on virtual time.
#include "LinkFixture.h"
#include "protocol/StatusChainGate.h"
#include "support/WaitFor.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <deque>
#include <set>
#include <thread>
#include <utility>

namespace {

using protocol::LinkState;

// Moves virtual time a millisecond at a time until the panel has gone offline; returns the
// milliseconds that took, or -1 if it stayed connected for `limitMs`.
int msUntilOffline(fw::VirtualClock& clock, const panel::CTrelmoDlg& dlg, int limitMs)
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
        reply("37;25"); // the last reply of a chain: the watchdog is content, no chain is awaited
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

TEST_F(LinkFixture, ARepliesMarkLeftFromTheLastConnectionDoesNotKeepASilentLaser)
{
    // The watchdog judges replies read in its period: the last connection's are not among them.
    dlg->m_bReplySeen = 1;
    connect();
    EXPECT_EQ(msUntilOffline(clock, *dlg, 10000), protocol::kStartDelayMs + protocol::kFastWatchdogMs);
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

// Waits without dispatching, as a stalled window thread would, until the monitor thread has read
// more than `before` bytes from the line.
bool readWithoutDispatching(const serial::CSerialPort& port, std::uint64_t before)
{
    QElapsedTimer waited;
    waited.start();
    while (port.bytesReceived() <= before && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port.bytesReceived() > before;
}

TEST_F(LinkFixture, ALiveLineKeepsTheLinkWhileTheWindowThreadStalls)
{
    connectAndPoll();
    dlg->m_bReplySeen = 0;
    clock.advance(protocol::kFastPollMs);
    ASSERT_EQ(lastSent(), "$12;*");
    // Every frame so far, the poll the last, is on the line and the window thread has handled
    // the port's notice of it: the monitor thread reads again (until then it waits for the
    // window thread, and would read nothing while the window thread is stalled below).
    ASSERT_TRUE(testing_support::waitFor([&] { return dlg->m_port.writesNoticed() == framesQueued; }))
        << dlg->m_port.writesNoticed() << " of " << framesQueued;
    // The laser answers at once, but the window thread is stalled (a loaded machine, an
    // accessibility client walking the window): the port has read the reply and waits for it
    // to be handled while the ticks of three watchdog periods come due.
    const std::uint64_t before = dlg->m_port.bytesReceived();
    ASSERT_TRUE(pty.write("$12;165*"));
    ASSERT_TRUE(readWithoutDispatching(dlg->m_port, before));
    clock.advance(3 * protocol::kFastWatchdogMs);
    EXPECT_EQ(dlg->m_bConnected, 1) << "a live laser was dropped";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "$30;0*"), 0);

    // The window thread runs again: the reply is handled and its chain goes on.
    EXPECT_TRUE(testing_support::waitFor([&] { return lastSent() == "$13;*"; })) << lastSent();
    // A line that falls silent then still trips the watchdog within two periods, once the monitor
    // thread has taken back the reply it handed over (bytes in hand count as a live line).
    ASSERT_TRUE(testing_support::waitFor([&] { return !dlg->m_port.hasInputInHand(); }));
    const int silentMs = msUntilOffline(clock, *dlg, 3 * protocol::kFastWatchdogMs);
    EXPECT_GT(silentMs, 0);
    EXPECT_LE(silentMs, 2 * protocol::kFastWatchdogMs);
}

// Virtual time whose ticks can be made to come late, as ticks do when the window thread is held.
class LateTicksClock final : public fw::Clock
{
public:
    void setTimer(fw::TimerClient* client, int id, int periodMs) override
    {
        virtualTime.setTimer(client, id, periodMs);
    }
    void killTimer(fw::TimerClient* client, int id) override { virtualTime.killTimer(client, id); }
    void killAllTimers(fw::TimerClient* client) override { virtualTime.killAllTimers(client); }
    void pause(int ms) override { virtualTime.pause(ms); }
    [[nodiscard]] std::int64_t nowMs() const override { return virtualTime.nowMs(); }
    [[nodiscard]] std::int64_t tickLateMs() const override { return lateMs; }

    fw::VirtualClock virtualTime;
    std::int64_t lateMs = 0;
};

// A panel on a pseudo-terminal, connected and past its start delay, on a clock whose ticks can
// come late; `sent` holds every frame it wrote.
struct LateTicksPanel
{
    LateTicksPanel()
    {
        qputenv("TRELMO_COM1", QByteArray::fromStdString(pty.path()));
        dlg.m_port.setSendObserver([this](std::string_view frame) { sent.emplace_back(frame); });
        dlg.create();
        qobject_cast<QAbstractButton*>(dlg.item(IDC_CONNECT))->click();
        clock.virtualTime.advance(protocol::kStartDelayMs);
    }
    ~LateTicksPanel() { qunsetenv("TRELMO_COM1"); }

    testing_support::PseudoTerminal pty;
    fw::ScriptedMessageBoxes boxes;
    LateTicksClock clock;
    panel::CTrelmoDlg dlg{clock, boxes};
    std::vector<std::string> sent;
};

TEST(PanelTimers, APeriodTheWindowThreadDidNotKeepIsNotJudged)
{
    // The window thread was held up for a second: the poll that was due meanwhile goes out with
    // the watchdog's look, late. The laser could not answer a poll that was not sent, so that
    // look holds; a silent laser is still dropped at the next look that came on time.
    LateTicksPanel held;
    ASSERT_TRUE(held.pty.isOpen());
    ASSERT_EQ(held.dlg.m_bPortOpen, 1);
    panel::CTrelmoDlg& dlg = held.dlg;
    LateTicksClock& clock = held.clock;
    const std::vector<std::string>& sent = held.sent;
    dlg.m_bReplySeen = 0;

    clock.lateMs = 1000;
    clock.virtualTime.advance(protocol::kFastWatchdogMs); // a poll and the look, both late
    clock.lateMs = 0;
    EXPECT_EQ(dlg.m_bConnected, 1) << "the late look judged a period the window did not keep";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "$30;0*"), 0);
    clock.virtualTime.advance(protocol::kFastWatchdogMs); // on time, and the laser was silent
    EXPECT_EQ(dlg.m_bConnected, 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "$30;0*"), 1);
}

TEST(PanelTimers, AWindowThreadHeldUpOnEveryPeriodDefersTheVerdictOnceAtMost)
{
    // The window thread is held 300 ms of every period, so every tick comes late. A laser that
    // answers is kept; one that falls silent is dropped no later than one period after the
    // window (one to two periods after its last reply).
    struct Case
    {
        const char* name;
        bool answering;
    };
    for (const Case c : {Case{"answering", true}, Case{"silent", false}}) {
        SCOPED_TRACE(c.name);
        LateTicksPanel held;
        ASSERT_TRUE(held.pty.isOpen());
        ASSERT_EQ(held.dlg.m_bPortOpen, 1);
        panel::CTrelmoDlg& dlg = held.dlg;
        LateTicksClock& clock = held.clock;
        const std::vector<std::string>& sent = held.sent;
        const auto reply = [&](std::string_view body) {
            for (const char ch : "$" + std::string(body) + "*")
                dlg.onMessage(serial::WM_SERIAL_CHAR, static_cast<unsigned char>(ch), dlg.m_nPort);
        };
        reply("37;25"); // the last reply before the window thread is held

        clock.lateMs = 300;
        int offlineAfterMs = -1;
        for (int ms = 1; ms <= 20'000 && offlineAfterMs < 0; ++ms) {
            clock.virtualTime.advance(1);
            if (c.answering && ms % protocol::kFastPollMs == 0)
                reply("37;25"); // every poll answered, late as the window thread is
            if (!dlg.m_bConnected)
                offlineAfterMs = ms;
        }
        if (c.answering) {
            EXPECT_EQ(offlineAfterMs, -1) << "a live laser was dropped";
            EXPECT_EQ(std::count(sent.begin(), sent.end(), "$30;0*"), 0);
        } else {
            ASSERT_NE(offlineAfterMs, -1) << "a silent laser was kept for 20 s";
            EXPECT_GT(offlineAfterMs, protocol::kFastWatchdogMs) << "dropped before the window";
            EXPECT_LE(offlineAfterMs, 3 * protocol::kFastWatchdogMs) << "a silent laser kept";
            EXPECT_EQ(std::count(sent.begin(), sent.end(), "$30;0*"), 1);
        }
    }
}

TEST(PanelTimers, PollAndWatchdogRunOnPreciseTimersWithTheDescribedPeriods)
{
    // The periods are the laser's contract: a coarse timer may tick 5 % early.
    testing_support::PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    qputenv("TRELMO_COM1", QByteArray::fromStdString(pty.path()));
    fw::ScriptedMessageBoxes boxes;
    fw::Clock& clock = fw::systemClock();
    auto* timers = dynamic_cast<QObject*>(&clock);
    ASSERT_NE(timers, nullptr);
    panel::CTrelmoDlg dlg(clock, boxes);
    dlg.create();
    qobject_cast<QAbstractButton*>(dlg.item(IDC_CONNECT))->click();
    ASSERT_EQ(dlg.m_bPortOpen, 1);

    const auto periodsOf = [&] {
        std::multiset<std::pair<int, Qt::TimerType>> periods;
        for (const QAbstractEventDispatcher::TimerInfo& timer :
             QAbstractEventDispatcher::instance()->registeredTimers(timers))
            periods.insert({timer.interval, timer.timerType});
        return periods;
    };
    using Periods = std::multiset<std::pair<int, Qt::TimerType>>;
    EXPECT_EQ(periodsOf(), (Periods{{protocol::kStartDelayMs, Qt::PreciseTimer}}));
    dlg.OnTimer(protocol::TIMER_START);
    EXPECT_EQ(periodsOf(), (Periods{{protocol::kFastPollMs, Qt::PreciseTimer},
                                    {protocol::kFastWatchdogMs, Qt::PreciseTimer}}));
    dlg.m_bUserCommand = 1;
    dlg.onMessage(serial::WM_SERIAL_CHAR, '$', dlg.m_nPort);
    for (char c : std::string("27;10*"))
        dlg.onMessage(serial::WM_SERIAL_CHAR, static_cast<unsigned char>(c), dlg.m_nPort);
    EXPECT_EQ(periodsOf(), (Periods{{protocol::kSlowPollMs, Qt::PreciseTimer},
                                    {protocol::kSlowWatchdogMs, Qt::PreciseTimer}}));
    dlg.OnConnect();
    EXPECT_TRUE(periodsOf().empty());
    qunsetenv("TRELMO_COM1");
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

namespace {

TEST_F(LinkFixture, ALaserSlowerThanOneChainAPeriodIsNotAskedForMore)
{
    // The laser answers each request 100 ms after it comes to it, one at a time: a status chain
    // of nine takes 900 ms, longer than the 500 ms poll period. No request may wait behind
    // another (no queue builds up), so every value shown is at most one reply time old.
    constexpr int kReplyMs = 100;
    connectAndPoll();
    std::deque<std::pair<std::string, std::int64_t>> queue; // (code, when asked) at the laser
    std::size_t seen = 0;
    std::int64_t busyUntil = 0;
    std::int64_t longestWaitMs = 0;
    std::size_t mostQueued = 0;
    int chainsEnded = 0;
    for (int ms = 0; ms < 30'000; ++ms) {
        clock.advance(1);
        const std::int64_t now = clock.nowMs();
        for (; seen < sent.size(); ++seen) {
            const std::string code = sent[seen].substr(1, 2);
            if (!protocol::answersStatusChain(std::stoi(code)))
                continue; // the read-out's and other requests are not answered here
            if (queue.empty())
                busyUntil = now + kReplyMs;
            queue.emplace_back(code, now);
        }
        mostQueued = std::max(mostQueued, queue.size());
        if (!queue.empty() && now >= busyUntil) {
            const auto [code, askedAt] = queue.front();
            queue.pop_front();
            longestWaitMs = std::max(longestWaitMs, now - askedAt);
            chainsEnded += code == "37" ? 1 : 0;
            reply(code + ";0");
            busyUntil = now + kReplyMs;
        }
        ASSERT_EQ(dlg->m_bConnected, 1) << "dropped after " << ms << " ms";
    }
    EXPECT_EQ(mostQueued, 1u) << "requests queued at the laser";
    EXPECT_LE(longestWaitMs, kReplyMs) << "a value waited behind other requests";
    EXPECT_GE(chainsEnded, 30'000 / (9 * kReplyMs + protocol::kFastPollMs)) << "the chains did not go on";
}

} // namespace
