// Figures of the benchmark process itself (CPU time, resident memory) and an event loop run as
// the program runs it, shared by the bench programs.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <fstream>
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
