// Service record benchmark; prints its figures, asserts nothing.
//   service_record_bench --cpu SECONDS [--trend] [--record FILE]
//       CPU of the panel process polling the simulator for SECONDS, optionally with the trend
//       window open and the recording on; run it once plain and once with both to compare.
//   service_record_bench --ring SAMPLES
//       feeds SAMPLES status samples into the trend history as fast as it takes them, with the
//       trend window drawing now and then, and prints the resident memory as it goes.
#include "../e2e/LaserSim.h"

#include "ProcessFigures.h"
#include "fw/testing/ScriptedMessageBoxes.h"
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"
#include "support/WaitFor.h"
#include "trend/ServiceRecord.h"
#include "trend/TrendWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace std::chrono_literals;

int fail(const char* what)
{
    std::fprintf(stderr, "service_record_bench: %s\n", what);
    return 1;
}

int measureCpu(int seconds, bool trend, const char* recordPath)
{
    LaserSim sim;
    if (!sim.start())
        return fail(sim.error().toLocal8Bit().constData());
    qputenv("TRELMO_COM1", sim.ptyPath().toLocal8Bit());
    fw::ScriptedMessageBoxes boxes;
    CTrelmoDlg panel(fw::systemClock(), boxes);
    trend::ServiceRecord record(&panel, boxes);
    panel.SetServiceRecord(&record);
    panel.create();
    if (recordPath && !record.startRecording(QString::fromLocal8Bit(recordPath)))
        return fail("the recording did not start");
    if (trend)
        record.showTrend();
    qobject_cast<QAbstractButton*>(panel.item(IDC_CONNECT))->click();
    if (!panel.m_bPortOpen)
        return fail("the simulator's line did not open");
    if (!testing_support::waitFor(
            [&] { return panel.itemText(IDC_FEEDBACK_PROMPT) == QStringLiteral("GUI初始化完成"); }, 15s))
        return fail("the read-out did not finish");

    const std::size_t samplesBefore = record.history().samples().size();
    const double cpuBefore = bench::cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    bench::runEventLoopFor(seconds * 1000);
    const double cpu = bench::cpuSeconds() - cpuBefore;
    const double wallSeconds = static_cast<double>(wall.elapsed()) / 1000.0;
    std::printf(
        "polling %d s (trend window %s, recording %s): CPU %.2f s of %.1f s wall = %.2f %% of one core, "
        "%zu status samples, link %s\n",
        seconds, trend ? "open" : "closed", recordPath ? "on" : "off", cpu, wallSeconds,
        100.0 * cpu / wallSeconds, record.history().samples().size() - samplesBefore,
        panel.m_bConnected ? "up" : "DOWN");
    return panel.m_bConnected ? 0 : 1;
}

int measureRing(long samples)
{
    record::TrendHistory history;
    trend::TrendWindow window(history);
    window.show();
    protocol::StatusSample sample;
    sample.time = protocol::SampleClock::now();
    const long capacity = static_cast<long>(record::TrendHistory::kSampleCapacity);
    long nextReport = capacity / 2;
    QElapsedTimer wall;
    wall.start();
    for (long i = 1; i <= samples; ++i) {
        sample.time += 500ms;
        sample.power = static_cast<double>(i % 100);
        sample.pulseWidth = 100.0 + static_cast<double>(i % 7);
        sample.prr = 30.0;
        sample.boardTemp = 28.0 + static_cast<double>(i % 13) / 10.0;
        sample.pumpTemp = 25.0;
        sample.alarms[static_cast<std::size_t>(i % 6)] = i % 50 < 25; // alarms keep changing
        history.add(sample);
        if (i % 2000 == 0) {
            window.redraw();
            QApplication::processEvents();
        }
        if (i == nextReport || i == samples) {
            window.redraw();
            QApplication::processEvents();
            std::printf("%9ld samples (%5.1f x the ring): %zu kept, %zu alarm changes kept, RSS %ld KiB\n", i,
                        static_cast<double>(i) / static_cast<double>(capacity), history.samples().size(),
                        history.changes().size(), bench::rssKiB());
            std::fflush(stdout);
            nextReport = nextReport < capacity ? capacity : nextReport * 2;
        }
    }
    std::printf("fed %ld samples in %.2f s\n", samples, static_cast<double>(wall.elapsed()) / 1000.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int cpu = 0;
    long ring = 0;
    bool trend = false;
    const char* recordPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--cpu") && i + 1 < argc)
            cpu = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--ring") && i + 1 < argc)
            ring = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--record") && i + 1 < argc)
            recordPath = argv[++i];
        else if (!std::strcmp(argv[i], "--trend"))
            trend = true;
        else
            return fail("usage: --cpu SECONDS [--trend] [--record FILE] | --ring SAMPLES");
    }
    if (ring > 0)
        return measureRing(ring);
    if (cpu > 0)
        return measureCpu(cpu, trend, recordPath);
    return fail("usage: --cpu SECONDS [--trend] [--record FILE] | --ring SAMPLES");
}
