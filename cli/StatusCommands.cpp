#include "cli/StatusCommands.h"

#include "cli/StatusOutput.h"
#include "cli/WatchPublishing.h"
#include "protocol/Frames.h"
#include "protocol/StatusAssembler.h"
#include "protocol/StatusCsv.h"
#include "protocol/StatusJson.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

namespace cli {
namespace {

using protocol::infoJson;
using protocol::statusJson;

using Completed = protocol::StatusAssembler::Completed;

std::atomic<bool> g_stopRequested = false;

extern "C" void requestStop(int)
{
    g_stopRequested = true;
}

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
    while (!g_stopRequested) {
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
    g_stopRequested = false;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    if (invocation.format == Format::Csv)
        out << protocol::kStatusCsvHeader << '\n' << std::flush;
    else if (invocation.format == Format::Text)
        out << statusRowHeading() << '\n' << std::flush;

    const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(invocation.intervalS));
    protocol::StatusAssembler assembler;
    std::unique_ptr<fleet::Publisher> publisher;
    if (!invocation.publishUrl.empty()) {
        if (Outcome outcome = startPublishing(invocation, std::cerr, publisher); !outcome.ok())
            return outcome;
        // The topics are named by the serial number: the read-out comes first.
        if (Outcome outcome = runAssembled(link, protocol::kQuerySysParams, assembler, Completed::Info);
            !outcome.ok())
            return outcome;
        publisher->laserInfoRead(assembler.info());
    }
    // However the watch ends, the laser's line is given up: "offline" for the broker.
    const auto lineClosed = [&publisher](Outcome outcome) {
        if (publisher)
            publisher->lineClosed();
        return outcome;
    };

    auto next = std::chrono::steady_clock::now();
    for (long chains = 0; !g_stopRequested && (!invocation.count || chains < *invocation.count); ++chains) {
        if (chains > 0)
            waitUntil(next);
        if (g_stopRequested)
            break;
        next = std::max(next + interval, std::chrono::steady_clock::now());
        if (Outcome outcome = statusSample(link, assembler); !outcome.ok())
            return lineClosed(outcome);
        const protocol::StatusSample& sample = assembler.sample();
        if (publisher)
            publisher->statusSampled(sample);
        if (invocation.format == Format::Json)
            out << statusJson(sample, true) << '\n';
        else if (invocation.format == Format::Csv)
            out << protocol::formatStatusCsvRow(sample) << '\n';
        else
            out << statusRow(sample) << '\n';
        out << std::flush;
    }
    return lineClosed(done());
}

} // namespace cli
