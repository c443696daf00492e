// The fleet window under a plant's load: a local mosquitto broker, one publisher process sending
// the status of N lasers at R Hz each, and the fleet window open in this process. Prints the
// window process's CPU share and resident memory, the time from a status leaving the publisher to
// the table being painted with it (p50, p99), and the messages that never reached the table; for
// each number of lasers given, one after the other.
//
// --memory measures what the table holds instead, each case in a process of its own: the growth
// of the resident memory for 10,000 serial numbers that each send one status (the most a broker
// can make the window keep is its limit of lasers), and for 2,000 lasers with full trends.
//
//     fleet_bench [--lasers 500[,2000,5000]] [--rate 2] [--seconds 20] [--warm-up 3]
//     fleet_bench --memory
//     fleet_bench --publish PORT LASERS RATE SECONDS   (the publisher; started by the bench)
#include "fleet/view/FleetWindow.h"
#include "fw/core/SystemClock.h"

#include "ProcessFigures.h"
#include "fleet/mqtt/MqttClient.h"
#include "fleet/mqtt/Topics.h"
#include "protocol/StatusJson.h"
#include "support/MqttParts.h"

#include <QApplication>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::system_clock;

// One laser's status as its publisher writes it.
std::string statusMessage(int laser, long tick)
{
    protocol::StatusSample sample;
    sample.time = protocol::SampleClock::now();
    sample.power = laser % 100;
    sample.pulseWidth = 200;
    sample.prr = static_cast<double>(20 + tick % 5);
    sample.boardTemp = 31.5;
    sample.pumpTemp = 27.25;
    sample.alarms[1] = laser % 50 == 0;
    return protocol::statusJson(sample, true);
}

// The publisher: one client sending every laser's status once per period, spread over the
// period; prints the number of messages handed to the broker.
int publish(int port, int lasers, double rate, int seconds)
{
    fleet::MqttClient client("trelmo-fleet-bench",
                             fleet::BrokerSettings{{false, "127.0.0.1", port}, {}, {}, {}}, {});
    if (client.start() != 0) {
        std::fprintf(stderr, "publisher: cannot connect\n");
        return 1;
    }
    std::vector<std::string> topics;
    for (int laser = 0; laser < lasers; ++laser) {
        char serial[32];
        std::snprintf(serial, sizeof serial, "LSR2026B%04d", laser);
        topics.push_back(fleet::topicOf(fleet::kDefaultTopicPrefix, serial, fleet::TopicKind::Status));
    }
    const auto period = std::chrono::duration<double>(1.0 / rate);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    long sent = 0;
    for (long tick = 0;; ++tick) {
        for (int laser = 0; laser < lasers; ++laser) {
            const auto due =
                start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            period * (static_cast<double>(tick) + static_cast<double>(laser) / lasers));
            if (due >= end)
                goto done;
            std::this_thread::sleep_until(due);
            if (client.publish(topics[static_cast<std::size_t>(laser)], statusMessage(laser, tick),
                               fleet::kQosStatus, false) == 0)
                ++sent;
        }
    }
done:
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the last messages leave
    client.stop();
    std::printf("%ld\n", sent);
    return 0;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[index];
}

// Notes the latency of what the redraws showed when the table is painted: of the samples put in
// the rows in view (a sample of a row out of view is never painted and is not counted).
class PaintWatch : public QObject
{
public:
    PaintWatch(fleet::FleetModel& model, QTableView& table) : m_model(model), m_table(table) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_measuring) {
            const auto now = Clock::now();
            const int first = m_table.rowAt(0);
            int last = m_table.rowAt(m_table.viewport()->height() - 1);
            if (last < 0)
                last = m_model.rowCount() - 1;
            for (const auto& shown : m_model.takeShownSampleTimes())
                if (shown.row >= first && shown.row <= last)
                    latenciesMs.push_back(
                        std::chrono::duration<double, std::milli>(now - shown.time).count());
        }
        return QObject::eventFilter(watched, event);
    }
    void startMeasuring()
    {
        (void)m_model.takeShownSampleTimes();
        latenciesMs.clear();
        m_measuring = true;
    }
    std::vector<double> latenciesMs;

private:
    fleet::FleetModel& m_model;
    QTableView& m_table;
    bool m_measuring = false;
};

QString text(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

int value(const QStringList& args, const QString& name, int fallback)
{
    return text(args, name, QString::number(fallback)).toInt();
}

// The window's table filled straight from decoded messages, as the subscriber hands them over:
// `lasers` serial numbers with `samples` status messages each, half a second apart. Prints the
// growth of the resident memory.
int measureMemory(int lasers, int samples, const char* what)
{
    fleet::FleetWindow window(fleet::BrokerSettings{{false, "127.0.0.1", 1}, {}, {}, {}},
                              std::string(fleet::kDefaultTopicPrefix), fw::systemClock());
    window.setEnglish(true);
    window.show();
    QCoreApplication::processEvents();
    const long before = bench::rssKiB();
    const auto start = protocol::SampleClock::now() - std::chrono::milliseconds(500) * samples;
    std::int64_t nowMs = 0;
    for (int sample = 0; sample < samples; ++sample) {
        std::vector<fleet::FleetUpdate> batch;
        for (int laser = 0; laser < lasers; ++laser) {
            char serial[32];
            std::snprintf(serial, sizeof serial, "LSR2026C%05d", laser);
            fleet::FleetUpdate update;
            update.serial = serial;
            update.kind = fleet::FleetUpdate::Kind::Status;
            update.sample.time = start + std::chrono::milliseconds(500) * sample;
            update.sample.power = laser % 100;
            update.sample.pulseWidth = 200;
            update.sample.prr = 20;
            update.sample.boardTemp = 31.5;
            update.sample.pumpTemp = 27.25;
            batch.push_back(std::move(update));
        }
        window.model().apply(batch, nowMs);
        nowMs += 500;
    }
    window.model().redraw(nowMs);
    QCoreApplication::processEvents();
    const long after = bench::rssKiB();
    std::printf("%-44s rows %5d, +%.1f MiB resident (%.1f kB a row)\n", what, window.model().rowCount(),
                static_cast<double>(after - before) / 1024.0,
                window.model().rowCount() ? static_cast<double>(after - before) / window.model().rowCount()
                                          : 0.0);
    return 0;
}

struct Figures
{
    int lasers = 0;
    int rows = 0;
    double messagesPerSecond = 0;
    double cpuPercent = 0;
    double rssMiB = 0;
    double p50 = 0;
    double p90 = 0;
    double p99 = 0;
    double max = 0;
    long sent = 0;
    std::uint64_t received = 0;
    std::uint64_t dropped = 0;
};

Figures run(int lasers, int rate, int seconds, int warmUpSeconds);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "--publish")
        return publish(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]), std::atoi(argv[5]));

    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.contains(QStringLiteral("--memory-case"))) {
        const QString which = text(args, QStringLiteral("--memory-case"), {});
        if (which == QLatin1String("one-shot"))
            return measureMemory(10000, 1, "10,000 one-shot serials (goal <= 30 MiB)");
        return measureMemory(2000, static_cast<int>(fleet::FleetModel::kHistorySamples),
                             "2,000 lasers with full trends (goal < 300 MiB)");
    }
    if (args.contains(QStringLiteral("--memory"))) {
        for (const char* which : {"one-shot", "full"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--memory-case"), QString::fromLatin1(which)});
            child.waitForFinished(-1);
        }
        return 0;
    }
    const int rate = value(args, QStringLiteral("--rate"), 2);
    const int seconds = value(args, QStringLiteral("--seconds"), 20);
    const int warmUpSeconds = value(args, QStringLiteral("--warm-up"), 3);
    std::vector<Figures> all;
    for (const QString& count :
         text(args, QStringLiteral("--lasers"), QStringLiteral("500")).split(QLatin1Char(','))) {
        const int lasers = count.toInt();
        std::printf("lasers %d at %d Hz, %d s measured after %d s warm-up\n", lasers, rate, seconds,
                    warmUpSeconds);
        const Figures f = run(lasers, rate, seconds, warmUpSeconds);
        std::printf("rows shown               %d\n", f.rows);
        std::printf("messages measured        %.0f/s\n", f.messagesPerSecond);
        std::printf("fleet window CPU         %.1f %% of one core\n", f.cpuPercent);
        std::printf("fleet window RSS         %.1f MiB\n", f.rssMiB);
        std::printf("message to screen p50    %.0f ms\n", f.p50);
        std::printf("message to screen p90    %.0f ms\n", f.p90);
        std::printf("message to screen p99    %.0f ms\n", f.p99);
        std::printf("message to screen max    %.0f ms\n", f.max);
        std::printf("messages sent            %ld\n", f.sent);
        std::printf("messages received        %llu\n", static_cast<unsigned long long>(f.received));
        std::printf(
            "dropped at the subscriber %llu (inbox full: %llu)\n\n",
            static_cast<unsigned long long>(f.sent > 0 && static_cast<std::uint64_t>(f.sent) > f.received
                                                ? static_cast<std::uint64_t>(f.sent) - f.received
                                                : 0),
            static_cast<unsigned long long>(f.dropped));
        std::fflush(stdout);
        all.push_back(f);
    }
    std::printf("%8s %10s %8s %8s %8s %8s\n", "lasers", "msgs/s", "CPU %", "p50 ms", "p99 ms", "lost");
    for (const Figures& f : all)
        std::printf("%8d %10.0f %8.1f %8.0f %8.0f %8lld\n", f.lasers, f.messagesPerSecond, f.cpuPercent,
                    f.p50, f.p99, static_cast<long long>(f.sent) - static_cast<long long>(f.received));
    return 0;
}

namespace {

Figures run(int lasers, int rate, int seconds, int warmUpSeconds)
{
    QTemporaryDir dir;
    fleettest::MqttBroker broker(dir.path().toStdString());
    fleet::FleetWindow window(fleet::BrokerSettings{{false, "127.0.0.1", broker.port()}, {}, {}, {}},
                              std::string(fleet::kDefaultTopicPrefix), fw::systemClock());
    window.setEnglish(true);
    window.show();
    window.start();
    PaintWatch watch(window.model(), *window.table());
    window.model().keepShownSampleTimes(true);
    window.table()->viewport()->installEventFilter(&watch);
    while (window.subscriber().state() != fleet::LinkState::Connected)
        bench::runEventLoopFor(50);

    QProcess publisher;
    publisher.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--publish"), QString::number(broker.port()), QString::number(lasers),
                     QString::number(rate), QString::number(seconds + warmUpSeconds)});
    bench::runEventLoopFor(warmUpSeconds * 1000);
    const std::uint64_t receivedBefore = window.subscriber().received();
    watch.startMeasuring();
    const double cpuBefore = bench::cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    bench::runEventLoopFor(seconds * 1000);
    const double cpu = bench::cpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const std::uint64_t receivedMeasured = window.subscriber().received() - receivedBefore;
    const long rss = bench::rssKiB();

    publisher.waitForFinished(30000);
    bench::runEventLoopFor(1000); // the last messages in
    const long sent = QString::fromLatin1(publisher.readAllStandardOutput()).trimmed().toLong();
    const std::uint64_t received = window.subscriber().received();

    Figures f;
    f.lasers = lasers;
    f.rows = window.model().rowCount();
    f.messagesPerSecond = static_cast<double>(receivedMeasured) / wall;
    f.cpuPercent = 100.0 * cpu / wall;
    f.rssMiB = static_cast<double>(rss) / 1024.0;
    f.p50 = percentile(watch.latenciesMs, 0.50);
    f.p90 = percentile(watch.latenciesMs, 0.90);
    f.p99 = percentile(watch.latenciesMs, 0.99);
    f.max = percentile(watch.latenciesMs, 1.0);
    f.sent = sent;
    f.received = received;
    f.dropped = window.subscriber().dropped();
    return f;
}

} // namespace
