#include "cli/StatusCommands.h"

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

    const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(invocation.intervalS));
    protocol::StatusAssembler assembler;
    std::unique_ptr<fleet::Publisher> publisher;
    // However the watch ends, the laser's line is given up: "offline" for the broker.
    const auto lineClosed = [&publisher](Outcome outcome) {
        if (publisher)
            publisher->lineClosed();
        return outcome;
    };
    if (!invocation.publishUrl.empty()) {
        if (Outcome outcome = startPublishing(invocation, std::cerr, publisher); !outcome.ok())
            return outcome;
        // The topics are named by the serial number: the read-out comes first.
        if (Outcome outcome = runAssembled(link, protocol::kQuerySysParams, assembler, Completed::Info);
            !outcome.ok())
            return lineClosed(stopRequested() ? done() : outcome);
        publisher->laserInfoRead(assembler.info());
    }

    auto next = std::chrono::steady_clock::now();
    // Ctrl+C, SIGTERM and SIGHUP are watch's ordinary end: the run stops at once, also while it
    // waits for a reply, and ends with 0.
    for (long chains = 0; !stopRequested() && (!invocation.count || chains < *invocation.count); ++chains) {
        if (chains > 0)
            waitUntil(next);
        if (stopRequested())
            break;
        next = std::max(next + interval, std::chrono::steady_clock::now());
        if (Outcome outcome = statusSample(link, assembler); !outcome.ok())
            return lineClosed(stopRequested() ? done() : outcome);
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
    }
    return lineClosed(done());
}

} // namespace cli
