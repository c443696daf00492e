// Figures of the benchmark process itself (CPU time, resident memory) and an event loop run as
// the program runs it, shared by the bench programs.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>

namespace bench {

// User and system CPU seconds of this process, all threads.
inline double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline long rssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// One thread of this process as the kernel counts it: its name, the nanoseconds it ran (exact, not
// sampled on the tick), and how often it gave up the processor (waited) or was made to.
struct ThreadFigures
{
    std::string name;
    std::uint64_t cpuNs = 0;
    std::uint64_t waits = 0;
    std::uint64_t preempted = 0;
};

// Every thread of this process now, by thread id. Empty where /proc has no schedstat.
inline std::map<long, ThreadFigures> threadFigures()
{
    std::map<long, ThreadFigures> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        ThreadFigures figures;
        std::ifstream(entry.path() / "comm") >> figures.name;
        std::ifstream(entry.path() / "schedstat") >> figures.cpuNs;
        std::ifstream status(entry.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                figures.waits = std::strtoull(line.c_str() + 24, nullptr, 10);
            else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                figures.preempted = std::strtoull(line.c_str() + 27, nullptr, 10);
        }
        threads[std::strtol(entry.path().filename().c_str(), nullptr, 10)] = figures;
    }
    return threads;
}

// What each thread did between two snapshots; a thread that started meanwhile counts from zero.
inline std::map<long, ThreadFigures> threadDifference(const std::map<long, ThreadFigures>& before,
                                                      const std::map<long, ThreadFigures>& after)
{
    std::map<long, ThreadFigures> difference;
    for (const auto& [tid, now] : after) {
        ThreadFigures d = now;
        if (const auto found = before.find(tid); found != before.end()) {
            d.cpuNs -= found->second.cpuNs;
            d.waits -= found->second.waits;
            d.preempted -= found->second.preempted;
        }
        difference[tid] = d;
    }
    return difference;
}

// Runs the window thread's event loop for a while as the program's own loop runs it: woken only
// by its events and timers (a wait that checks a condition every millisecond would count the
// bench's own polling as the panel's).
inline void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace bench
