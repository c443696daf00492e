#include "cli/StatusCommands.h"

#include "cli/LinkJudge.h"
#include "cli/OutputCheck.h"
#include "cli/StatusOutput.h"
#include "cli/StopSignals.h"
#include "cli/WatchPublishing.h"
#include "protocol/Frames.h"
#include "protocol/StatusAssembler.h"
#include "protocol/StatusCsv.h"
#include "protocol/StatusJson.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

namespace cli {
namespace {

using protocol::infoJson;
using protocol::statusJson;

using Completed = protocol::StatusAssembler::Completed;

// Runs the chain from `firstQuery` and feeds every reply to the assembler; done once the chain
// has completed what `wanted` names.
Outcome runAssembled(LaserLink& link, const char* firstQuery, protocol::StatusAssembler& assembler,
                     Completed wanted)
{
    Completed last = Completed::Nothing;
    Outcome outcome = link.runChain(firstQuery, [&](const protocol::ReplyCuts& reply) {
        const Completed completed = assembler.accept(reply, protocol::SampleClock::now());
        if (completed != Completed::Nothing)
            last = completed;
    });
    if (outcome.ok() && last != wanted)
        return fail(Exit::NoReply,
                    "the laser's replies did not complete the chain from " + std::string(firstQuery));
    return outcome;
}

Outcome statusSample(LaserLink& link, protocol::StatusAssembler& assembler)
{
    return runAssembled(link, protocol::kQueryDb25Pins, assembler, Completed::Sample);
}

// The wait before the line is opened again after the laser was lost: 1 s, doubling up to 30 s.
std::chrono::steady_clock::duration reopenDelay(int failures)
{
    constexpr int kMaxDelayS = 30;
    return std::chrono::seconds(std::min(kMaxDelayS, 1 << std::min(failures, 5)));
}

// What watch tells of the laser on standard error, a whole line at a time (the publisher's
// threads write there too): a change of state once, however often it is seen again, and lost
// replies once the laser has answered after them (a laser that is lost is told as lost).
class StateLine
{
public:
    explicit StateLine(std::ostream& err) : m_err(err) {}

    void say(const std::string& text)
    {
        if (text == m_said)
            return;
        m_said = text;
        write(text);
    }
    // A reply did not come (the first is told); empty: the laser is lost, nothing to add.
    void replyLost(const std::string& why)
    {
        if (why.empty())
            m_lost = 0;
        else if (m_lost++ == 0)
            m_firstLost = why;
    }
    void answered()
    {
        if (m_lost == 0)
            return;
        write(m_firstLost + (m_lost > 1 ? " (" + std::to_string(m_lost) + " replies lost)" : std::string()) +
              "; the laser answered when asked again");
        m_lost = 0;
    }

private:
    void write(const std::string& text) { m_err << "trelmo-cli: " + text + "\n" << std::flush; }

    std::ostream& m_err;
    std::string m_said;
    std::string m_firstLost;
    int m_lost = 0;
};

// Waits until `until` in short slices, so that a stop request ends the wait at once.
void waitUntil(std::chrono::steady_clock::time_point until)
{
    constexpr auto kSlice = std::chrono::milliseconds(20);
    while (!stopRequested()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, kSlice));
    }
}

} // namespace

Outcome runStatus(LaserLink& link, Format format, std::ostream& out)
{
    protocol::StatusAssembler assembler;
    if (Outcome outcome = statusSample(link, assembler); !outcome.ok())
        return outcome;
    const protocol::StatusSample& sample = assembler.sample();
    if (format == Format::Json)
        out << statusJson(sample, false) << '\n';
    else if (format == Format::Csv)
        out << protocol::kStatusCsvHeader << '\n' << protocol::formatStatusCsvRow(sample) << '\n';
    else
        out << statusTable(sample);
    return done();
}

Outcome runInfo(LaserLink& link, Format format, std::ostream& out)
{
    protocol::StatusAssembler assembler;
    if (Outcome outcome = runAssembled(link, protocol::kQuerySysParams, assembler, Completed::Info);
        !outcome.ok())
        return outcome;
    out << (format == Format::Json ? infoJson(assembler.info()) + "\n" : infoTable(assembler.info()));
    return done();
}

Outcome runWatch(LaserLink& link, const Invocation& invocation, std::ostream& out)
{
    if (invocation.format == Format::Csv)
        out << protocol::kStatusCsvHeader << '\n';
    else if (invocation.format == Format::Text)
        out << statusRowHeading() << '\n';
    if (Outcome outcome = flushOutput(out); !outcome.ok())
        return outcome;

    using Clock = std::chrono::steady_clock;
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(invocation.intervalS));
    const WatchTiming timing =
        watchTiming(invocation.intervalS, invocation.timeoutMs, invocation.timeoutGiven);
    link.setReplyTimeout(static_cast<int>(timing.replyWait.count()));
    // The laser is judged only while it counts as present: a read-out after a loss is its own test.
    LinkJudge judge(timing.watchdogPeriod);
    bool judging = false;
    link.setGivenUp([&] { return judging && !judge.present(Clock::now(), link.completedReplies()); });
    const auto startJudging = [&] {
        judge.restart(Clock::now(), link.completedReplies());
        judging = true;
    };

    protocol::StatusAssembler assembler;
    std::unique_ptr<fleet::Publisher> publisher;
    StateLine told(std::cerr);
    // However the watch ends, the laser's line is given up: "offline" for the broker.
    const auto lineClosed = [&publisher](Outcome outcome) {
        if (publisher)
            publisher->lineClosed();
        return outcome;
    };
    if (!invocation.publishUrl.empty())
        if (Outcome outcome = startPublishing(invocation, std::cerr, publisher); !outcome.ok())
            return outcome;

    // Without publishing the laser is judged from the first chain on. A publisher first reads the
    // laser out (its serial number names the topics), and after a loss it opens the line again
    // and reads the laser out again before it counts the laser as back: it ends only on a signal.
    bool present = !publisher;
    bool lostOnce = false;
    int reopenFailures = 0;
    if (present)
        startJudging();
    auto next = Clock::now();
    // Ctrl+C, SIGTERM and SIGHUP are watch's ordinary end: the run stops at once, also while it
    // waits for a reply, and ends with 0.
    for (long chains = 0; !stopRequested() && (!invocation.count || chains < *invocation.count);) {
        if (!present) {
            Outcome outcome = link.isOpen() ? done() : link.open(invocation.port);
            if (outcome.ok())
                outcome = runAssembled(link, protocol::kQuerySysParams, assembler, Completed::Info);
            if (stopRequested())
                break;
            if (!outcome.ok()) {
                told.say(std::string(lostOnce ? "the laser is still lost, opening the line again: "
                                              : "the laser does not answer yet, opening the line again: ") +
                         outcome.message);
                link.close();
                waitUntil(Clock::now() + reopenDelay(reopenFailures++));
                continue;
            }
            publisher->laserInfoRead(assembler.info());
            told.say(std::string(lostOnce ? "the laser answers again on " : "the laser answers on ") +
                     link.device());
            present = true;
            reopenFailures = 0;
            startJudging();
            next = Clock::now();
        }
        if (chains > 0)
            waitUntil(next);
        if (stopRequested())
            break;
        next = std::max(next + interval, Clock::now());
        if (Outcome outcome = statusSample(link, assembler); !outcome.ok()) {
            if (stopRequested())
                break;
            // One reply that did not come is ridden through, as the panel does: the chain is
            // asked again at once. The laser is lost when the watchdog finds it silent, or with
            // its line.
            if (!link.lineGone() && judge.present(Clock::now(), link.completedReplies())) {
                told.replyLost(outcome.message);
                next = Clock::now();
                continue;
            }
            told.replyLost({});
            if (!publisher)
                return outcome;
            told.say("the laser is lost, publishing offline and opening the line again: " + outcome.message);
            publisher->lineClosed();
            link.close();
            judging = false;
            present = false;
            lostOnce = true;
            waitUntil(Clock::now() + reopenDelay(reopenFailures++));
            continue;
        }
        told.answered();
        const protocol::StatusSample& sample = assembler.sample();
        if (publisher)
            publisher->statusSampled(sample);
        if (invocation.format == Format::Json)
            out << statusJson(sample, true) << '\n';
        else if (invocation.format == Format::Csv)
            out << protocol::formatStatusCsvRow(sample) << '\n';
        else
            out << statusRow(sample) << '\n';
        // Each row goes out whole as soon as it is known; one that cannot be written ends the run.
        if (Outcome outcome = flushOutput(out); !outcome.ok())
            return lineClosed(outcome);
        ++chains;
    }
    return lineClosed(done());
}

} // namespace cli
