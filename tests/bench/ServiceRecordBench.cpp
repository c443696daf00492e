// Service record benchmark; prints its figures, asserts nothing.
//   service_record_bench --cpu SECONDS [--trend] [--span MINUTES] [--full] [--flap] [--record FILE]
//       CPU of the panel process polling the simulator for SECONDS, optionally with the trend
//       window open (showing the last MINUTES) and the recording on; run it once plain and once
//       with the window to compare. --full fills the trend history with an hour of samples
//       first (the ring as after an hour of polling, without waiting for it); --flap makes the
//       simulator's alarm 2 change every second, and with --full the history starts with its
//       list of changes full.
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
#include <QTimer>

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

struct CpuRun
{
    int seconds = 0;
    bool trend = false;
    int spanMinutes = 10;
    bool full = false;
    bool flap = false;
    const char* recordPath = nullptr;
};

// An hour of samples a poll apart, ending now, as the panel would have handed them out.
void fillHistory(trend::ServiceRecord& record, bool flapping)
{
    protocol::StatusSample sample;
    const auto count = static_cast<long>(record::TrendHistory::kSampleCapacity);
    const auto start = protocol::SampleClock::now() - std::chrono::milliseconds(500 * count);
    for (long i = 0; i < count; ++i) {
        sample.time = start + std::chrono::milliseconds(500 * i);
        sample.power = static_cast<double>(i % 100);
        sample.pulseWidth = 100;
        sample.prr = 30;
        sample.boardTemp = 28.0 + static_cast<double>(i % 13) / 10.0;
        sample.pumpTemp = 25;
        sample.alarms[1] = flapping && i % 2 == 0;
        record.statusSampled(sample);
    }
}

int measureCpu(const CpuRun& run)
{
    const int seconds = run.seconds;
    const bool trend = run.trend;
    const char* recordPath = run.recordPath;
    LaserSim sim;
    if (!sim.start())
        return fail(sim.error().toLocal8Bit().constData());
    qputenv("TRELMO_COM1", sim.ptyPath().toLocal8Bit());
    fw::ScriptedMessageBoxes boxes;
    panel::CTrelmoDlg panel(fw::systemClock(), boxes);
    trend::ServiceRecord record(&panel, boxes);
    record.setTrendViewFactory(trend::linkedTrendWindows());
    panel.SetServiceRecord(&record);
    panel.create();
    if (recordPath && !record.startRecording(QString::fromLocal8Bit(recordPath)))
        return fail("the recording did not start");
    qobject_cast<QAbstractButton*>(panel.item(IDC_CONNECT))->click();
    if (!panel.m_bPortOpen)
        return fail("the simulator's line did not open");
    if (!testing_support::waitFor(
            [&] { return panel.itemText(IDC_FEEDBACK_PROMPT) == QStringLiteral("GUI初始化完成"); }, 15s))
        return fail("the read-out did not finish");
    if (run.full)
        fillHistory(record, run.flap); // after the connect, which starts the history afresh
    if (trend) {
        record.showTrend();
        auto* window = dynamic_cast<trend::TrendWindow*>(record.trendWindow());
        if (!window)
            return fail("the trend window did not open");
        window->setSpan(std::chrono::minutes(run.spanMinutes));
    }
    QTimer flapper;
    bool alarmUp = false;
    QObject::connect(&flapper, &QTimer::timeout, [&] {
        alarmUp = !alarmUp;
        (void)sim.command(alarmUp ? QStringLiteral("set alarm 2 1") : QStringLiteral("set alarm 2 0"));
    });
    if (run.flap)
        flapper.start(1000);

    const double cpuBefore = bench::cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    bench::runEventLoopFor(seconds * 1000);
    const double cpu = bench::cpuSeconds() - cpuBefore;
    const double wallSeconds = static_cast<double>(wall.elapsed()) / 1000.0;
    std::printf("polling %d s (trend window %s, span %d min, history %s, alarm %s, recording %s): CPU %.2f s "
                "of %.1f s wall = %.2f %% of one core, %zu samples and %zu alarm changes kept, link %s\n",
                seconds, trend ? "open" : "closed", run.spanMinutes, run.full ? "full" : "from the connect",
                run.flap ? "flapping" : "steady", recordPath ? "on" : "off", cpu, wallSeconds,
                100.0 * cpu / wallSeconds, record.history().samples().size(),
                record.history().changes().size(), panel.m_bConnected ? "up" : "DOWN");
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
    CpuRun cpu;
    long ring = 0;
    const char* usage =
        "usage: --cpu SECONDS [--trend] [--span MINUTES] [--full] [--flap] [--record FILE] | --ring SAMPLES";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--cpu") && i + 1 < argc)
            cpu.seconds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--ring") && i + 1 < argc)
            ring = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--record") && i + 1 < argc)
            cpu.recordPath = argv[++i];
        else if (!std::strcmp(argv[i], "--span") && i + 1 < argc)
            cpu.spanMinutes = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--trend"))
            cpu.trend = true;
        else if (!std::strcmp(argv[i], "--full"))
            cpu.full = true;
        else if (!std::strcmp(argv[i], "--flap"))
            cpu.flap = true;
        else
            return fail(usage);
    }
    if (ring > 0)
        return measureRing(ring);
    if (cpu.seconds > 0)
        return measureCpu(cpu);
    return fail(usage);
}
