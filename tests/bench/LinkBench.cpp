// Link benchmark against the laser simulator on a pseudo-terminal (no reply delay):
//   link_bench [--chains N]      time of one full status chain and the panel's own share of it
//   link_bench --cpu SECONDS     CPU use of the panel (window and monitor thread) while polling
//   link_bench --rss MINUTES     resident memory once a minute while polling
// Prints its figures; asserts nothing.
#include "../e2e/LaserSim.h"

#include "ProcessFigures.h"
#include "fw/core/WindowThread.h"
#include "fw/testing/ScriptedMessageBoxes.h"
#include "panel/CTrelmoDlg.h"
#include "protocol/DispatchTable.h"
#include "protocol/LinkTimers.h"
#include "res/resource.h"
#include "serial/SerialMessages.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using panel::CTrelmoDlg;
using testing_support::waitFor;

// The panel with its byte handling timed: every WM_SERIAL_CHAR from entry to return.
class TimedPanel final : public CTrelmoDlg
{
public:
    explicit TimedPanel(fw::MessageBoxes& boxes) : CTrelmoDlg(fw::systemClock(), boxes) {}

    std::intptr_t onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if (message != serial::WM_SERIAL_CHAR)
            return CTrelmoDlg::onMessage(message, wParam, lParam);
        const auto start = Clock::now();
        const std::intptr_t result = CTrelmoDlg::onMessage(message, wParam, lParam);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        handlingUs += us;
        if (wParam == '*') {
            if (recordSteps)
                stepUs.push_back(us);
            if (receiver().nNextStep == protocol::kStepIdle)
                ++chainsEnded;
        }
        return result;
    }

    bool recordSteps = false;   // off while CPU and memory are measured: the list would grow
    double handlingUs = 0;      // all byte handling since the last reset
    std::vector<double> stepUs; // handling of each completing "*": dispatch and the next query
    int chainsEnded = 0;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

int fail(const char* what)
{
    std::fprintf(stderr, "link_bench: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int chains = 200;
    int cpuSecondsWanted = 0;
    int rssMinutes = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--chains"))
            chains = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--cpu"))
            cpuSecondsWanted = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rss"))
            rssMinutes = std::atoi(argv[i + 1]);
    }

    LaserSim sim;
    if (!sim.start())
        return fail(sim.error().toLocal8Bit().constData());
    qputenv("TRELMO_COM1", sim.ptyPath().toLocal8Bit());
    fw::ScriptedMessageBoxes boxes;
    TimedPanel panel(boxes);
    panel.create();
    qobject_cast<QAbstractButton*>(panel.item(IDC_CONNECT))->click();
    if (!panel.m_bPortOpen)
        return fail("the simulator's line did not open");
    if (!waitFor([&] { return panel.itemText(IDC_FEEDBACK_PROMPT) == QStringLiteral("GUI初始化完成"); }, 15s))
        return fail("the read-out did not finish");

    if (cpuSecondsWanted > 0 || rssMinutes > 0) {
        // Polling as in use: the poll timer drives the status chain every 500 ms.
        const int seconds = cpuSecondsWanted > 0 ? cpuSecondsWanted : rssMinutes * 60;
        const double cpuBefore = bench::cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        for (int s = 1; s <= seconds; ++s) {
            bench::runEventLoopFor(1000);
            if (rssMinutes > 0 && s % 60 == 0)
                std::printf("polling %2d min: RSS %ld KiB, link %s\n", s / 60, bench::rssKiB(),
                            panel.m_bConnected ? "up" : "DOWN");
            std::fflush(stdout);
        }
        if (cpuSecondsWanted > 0) {
            const double cpu = bench::cpuSeconds() - cpuBefore;
            std::printf("polling %d s: CPU %.2f s of %.1f s wall = %.2f %% of one core, link %s\n", seconds,
                        cpu, static_cast<double>(wall.elapsed()) / 1000.0,
                        100.0 * cpu / (wall.elapsed() / 1000.0), panel.m_bConnected ? "up" : "DOWN");
        }
        return panel.m_bConnected ? 0 : 1;
    }

    // Status chains one after the other, each started as the poll tick starts it; the poll and
    // watchdog timers are stopped so that only the measured chain runs.
    fw::systemClock().killTimer(&panel, protocol::TIMER_POLL);
    fw::systemClock().killTimer(&panel, protocol::TIMER_WATCHDOG);
    std::vector<double> chainMs;
    std::vector<double> panelMsPerChain;
    panel.recordSteps = true;
    for (int i = 0; i < chains; ++i) {
        const int ended = panel.chainsEnded;
        panel.handlingUs = 0;
        const auto start = Clock::now();
        panel.OnTimer(protocol::TIMER_POLL);
        if (!waitFor([&] { return panel.chainsEnded > ended; }, 5s))
            return fail("a status chain did not finish");
        chainMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        panelMsPerChain.push_back(panel.handlingUs / 1000.0);
    }
    std::printf("status chain (9 requests and replies), %d chains over a pseudo-terminal, no reply delay:\n",
                chains);
    std::printf("  chain time        median %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms\n",
                percentile(chainMs, 0.5), percentile(chainMs, 0.9), percentile(chainMs, 0.99),
                percentile(chainMs, 1.0));
    std::printf(
        "  panel per chain   median %.3f ms  p90 %.3f ms  p99 %.3f ms  (all byte handling; budget 2.2 ms)\n",
        percentile(panelMsPerChain, 0.5), percentile(panelMsPerChain, 0.9),
        percentile(panelMsPerChain, 0.99));
    std::printf(
        "  panel per step    median %.1f us  p90 %.1f us  p99 %.1f us  (reply dispatch and next query)\n",
        percentile(panel.stepUs, 0.5), percentile(panel.stepUs, 0.9), percentile(panel.stepUs, 0.99));
    qobject_cast<QAbstractButton*>(panel.item(IDC_CONNECT))->click();
    return 0;
}
