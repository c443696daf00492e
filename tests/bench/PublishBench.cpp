// Publishing benchmark; prints its figures, asserts nothing.
//   publish_bench [--seconds S] [--rounds R]
// The panel in this process polls the simulator; a mosquitto started by the bench on a free
// localhost port takes what it publishes. Each round measures the process's CPU (all threads,
// the publisher's included) for S seconds without publishing, then S seconds with it, and prints
// both, their ratio and the status samples in each window (polling must not change).
#include "../e2e/LaserSim.h"

#include "ProcessFigures.h"
#include "app/PanelPublishing.h"
#include "fw/testing/ScriptedMessageBoxes.h"
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"
#include "support/WaitFor.h"
#include "trend/ServiceRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Prints the reason on standard error and returns 1, so that main can end with `return fail(...)`
// as its exit code.
int fail(const char* what)
{
    std::fprintf(stderr, "publish_bench: %s\n", what);
    return 1;
}

// One measuring window: the CPU seconds of the whole process, the wall seconds that passed, and
// how many status samples the record gained meanwhile. CPU over wall gives the share of one core,
// e.g. 0.4 s over 20 s is 2 %.
struct Window
{
    double cpuSeconds;
    double wallSeconds;
    std::size_t samples;
};

Window measure(int seconds, const trend::ServiceRecord& record)
{
    // The sample count before and after shows whether polling kept its pace in this window, so
    // that a CPU change can be told apart from a change in polling.
    const std::size_t before = record.history().samples().size();
    const double cpuBefore = bench::cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The loop runs untouched for the whole window, so the panel's polling and the publisher do
    // work only when their own timers and events wake them.
    bench::runEventLoopFor(seconds * 1000);
    return {bench::cpuSeconds() - cpuBefore, static_cast<double>(wall.elapsed()) / 1000.0,
            record.history().samples().size() - before};
}

// A localhost port that nothing listened on a moment ago: bound, noted, and given back.
int freePort()
{
    // Binding to port 0 lets the kernel choose a free port, and getsockname reads which one.
    // Closing the socket hands it back for mosquitto to bind. A result of 0 means no port was
    // found.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    ::close(fd);
    return ok ? ntohs(address.sin_port) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform the caller set, and otherwise uses offscreen so the panel needs no display.
    // It must be set before QApplication is constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    int seconds = 20;
    int rounds = 3;
    // Each option needs a value after it. Any other argument ends the run with the usage text.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else
            return fail("usage: publish_bench [--seconds S] [--rounds R]");
    }

    QTemporaryDir dir;
    const int port = freePort();
    if (!port)
        return fail("no free localhost port");
    const QString config = dir.filePath(QStringLiteral("mosquitto.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return fail("cannot write the broker's config");
    file.write(QStringLiteral("user root\npersistence false\nallow_anonymous true\nlistener %1 127.0.0.1\n")
                   .arg(port)
                   .toUtf8());
    file.close();
    QProcess broker;
    broker.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), config});
    if (!broker.waitForStarted())
        return fail("mosquitto did not start");
    const QString url = QStringLiteral("mqtt://127.0.0.1:%1").arg(port);

    LaserSim sim;
    if (!sim.start())
        return fail(sim.error().toLocal8Bit().constData());
    // COM1 of the panel is pointed at the simulator's pseudo-terminal before the panel is created
    // and connects.
    qputenv("TRELMO_COM1", sim.ptyPath().toLocal8Bit());
    fw::ScriptedMessageBoxes boxes;
    panel::CTrelmoDlg panel(fw::systemClock(), boxes);
    trend::ServiceRecord record(&panel, boxes);
    // The same publishing object is given to the panel as both its service record and its
    // publisher. Its callback refreshes the panel's publish item.
    app::PanelPublishing publishing(&panel, boxes, record, [&panel] { panel.RefreshPublishItem(); });
    panel.SetServiceRecord(&publishing);
    panel.SetPublishing(&publishing);
    panel.create();
    // Clicks Connect as an operator would. The port must be open right after the click, and
    // measuring starts only once the prompt shows that the start-up read-out is done.
    qobject_cast<QAbstractButton*>(panel.item(IDC_CONNECT))->click();
    if (!panel.m_bPortOpen)
        return fail("the simulator's line did not open");
    if (!testing_support::waitFor(
            [&] { return panel.itemText(IDC_FEEDBACK_PROMPT) == QStringLiteral("GUI初始化完成"); }, 15s))
        return fail("the read-out did not finish");

    double plainTotal = 0;
    double publishingTotal = 0;
    // Each round measures plain, starts publishing, waits until it is Connected, measures again
    // and stops. From the second round on, the plain window follows the previous round's stop.
    for (int round = 1; round <= rounds; ++round) {
        const Window plain = measure(seconds, record);
        if (!publishing.start(url))
            return fail("publishing did not start");
        if (!testing_support::waitFor(
                [&] {
                    return publishing.state() &&
                           publishing.state()->phase == fleet::PublishState::Phase::Connected;
                },
                10s))
            return fail("publishing did not connect");
        const Window published = measure(seconds, record);
        // Read before stop(), while the publishing state is still there to read.
        const std::uint64_t dropped = publishing.state()->dropped;
        publishing.stop();
        // Summing the per-round core shares makes the final ratio a ratio of averages, e.g. plain
        // 2 % and publishing 2.2 % give x 1.10.
        plainTotal += plain.cpuSeconds / plain.wallSeconds;
        publishingTotal += published.cpuSeconds / published.wallSeconds;
        std::printf(
            "round %d: without %.2f %% of one core (%zu samples), with publishing %.2f %% (%zu samples, "
            "%llu dropped): x %.2f\n",
            round, 100.0 * plain.cpuSeconds / plain.wallSeconds, plain.samples,
            100.0 * published.cpuSeconds / published.wallSeconds, published.samples,
            static_cast<unsigned long long>(dropped),
            (published.cpuSeconds / published.wallSeconds) / (plain.cpuSeconds / plain.wallSeconds));
        std::fflush(stdout);
    }
    std::printf("all rounds: without %.2f %%, with publishing %.2f %% of one core: x %.2f (goal <= 1.2)\n",
                100.0 * plainTotal / rounds, 100.0 * publishingTotal / rounds, publishingTotal / plainTotal);
    // The broker is killed and reaped before the program exits.
    broker.kill();
    broker.waitForFinished();
    // The exit code shows only whether the panel's link to the simulator is still up. The figures
    // are printed, not checked.
    return panel.m_bConnected ? 0 : 1;
}
