/*
 * A handler stores the arriving signal's number in an atomic flag; stopRequested and
 * stopSignalName only read it. installStopSignals must run before waits depend on the flag.
 */
#include "cli/StopSignals.h"

#include <atomic>
#include <csignal>

namespace cli {
namespace {

// 0 means no signal has arrived; a later signal overwrites an earlier number.
std::atomic<int> g_stopSignal = 0;

extern "C" void requestStop(int signal)
{
    g_stopSignal = signal;
}

} // namespace

void installStopSignals()
{
#ifdef _WIN32
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
#else
    // No SA_RESTART: a blocking read returns, so nothing waits past the signal.
    struct sigaction action
    {
    };
    action.sa_handler = requestStop;
    ::sigemptyset(&action.sa_mask);
    // SIGHUP is handled only outside Windows, which is why stopSignalName names it only there.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool stopRequested()
{
    return g_stopSignal != 0;
}

const char* stopSignalName()
{
    switch (g_stopSignal) {
    case 0:
        return "";
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
#ifndef _WIN32
    case SIGHUP:
        return "SIGHUP";
#endif
    // Reached only for a number other than the handled ones.
    default:
        return "a signal";
    }
}

} // namespace cli
