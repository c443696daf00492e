/*
 * Builds the trend window's two charts from the series and axis tables and keeps them in step with
 * a record::TrendHistory. plot() compares the history with what the charts last showed: span,
 * bucket width, generation, newest sample and count of alarm changes noted. It then either
 * rebuilds every line and mark or appends only what is newer. Afterwards it drops what fell out of
 * the span, refits the value axes to the points left, places the time ticks and updates the
 * accessible descriptions. Readings pass through one ThinnedLine per series, and alarm changes
 * become scatter points.
 */
#include "trend/TrendCharts.h"

#include "trend/AxisRanges.h"
#include "trend/LocalText.h"
#include "trend/ThinnedLine.h"
#include "trend/TrendLegend.h"

#include <QAccessible>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace trend {

namespace {

using Reading = std::optional<double> protocol::StatusSample::*;

// One series: its name, the StatusSample member it reads (an empty optional gives no point), its
// chart (0 upper, 1 lower), whether it uses that chart's right axis, and its pen colour.
struct SeriesRow
{
    res::Str name;
    Reading value;
    int chart;
    bool rightAxis;
    QRgb colour;
};

// Axes: chart 0 has power on the left and both temperatures on the right; chart 1 has pulse
// width on the left and PRR on the right.
const SeriesRow kSeriesRows[kSeriesCount] = {
    {res::Str::TrendPower, &protocol::StatusSample::power, 0, false, qRgb(31, 119, 180)},
    {res::Str::TrendBoardTemp, &protocol::StatusSample::boardTemp, 0, true, qRgb(140, 86, 75)},
    {res::Str::TrendPumpTemp, &protocol::StatusSample::pumpTemp, 0, true, qRgb(255, 127, 14)},
    {res::Str::TrendPulseWidth, &protocol::StatusSample::pulseWidth, 1, false, qRgb(44, 160, 44)},
    {res::Str::TrendPrr, &protocol::StatusSample::prr, 1, true, qRgb(148, 103, 189)},
};

// One value axis: its title and whether its range may go below zero.
struct AxisRow
{
    res::Str title;
    bool nonNegative; // power, pulse width and PRR cannot be negative; a temperature can
};

// The value axes, in the order of m_valueAxes.
constexpr AxisRow kAxisRows[2 * kChartCount] = {
    {res::Str::TrendPower, true},
    {res::Str::TrendTemperature, false},
    {res::Str::TrendPulseWidth, true},
    {res::Str::TrendPrr, true},
};

// The accessible names of the two chart views, upper first.
constexpr res::Str kChartNames[kChartCount] = {res::Str::TrendUpperChart, res::Str::TrendLowerChart};

// Marks sit in one lane per alarm near the top of the upper chart, on an axis of their own.
constexpr double kTopLane = 0.96;
// Lanes step down from kTopLane: alarm 0 at 0.96, alarm 1 at 0.92, alarm 2 at 0.88, on the mark
// axis whose range is 0 to 1.
constexpr double kLaneHeight = 0.04;
constexpr int kMarkSize = 9;
// Used for the bucket width while the plot is narrower than 50 px, i.e. not yet laid out.
constexpr double kFallbackPlotWidth = 600;
// Room between two time labels.
constexpr int kTimeLabelGap = 12;

// Sample times as milliseconds since the clock's epoch; the x of every point and tick.
std::int64_t msSinceEpoch(protocol::SampleClock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

double laneOf(int alarm)
{
    return kTopLane - alarm * kLaneHeight;
}

// Inverse of laneOf, rounded to the nearest lane and clamped to a valid alarm: y 0.92 gives
// (0.96-0.92)/0.04 = 1.
int alarmOfLane(double y)
{
    return std::clamp(static_cast<int>(std::lround((kTopLane - y) / kLaneHeight)), 0,
                      protocol::kAlarmCount - 1);
}

// A square in the mark's colour, painted by the series itself rather than one item per mark.
QImage markImage(bool raised)
{
    QImage image(kMarkSize, kMarkSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(alarmMarkColour(raised));
    return image;
}

// Four significant digits, e.g. 12.3456 gives "12.35".
QString formatValue(double value)
{
    return QString::number(value, 'g', 4);
}

} // namespace

// `series` is an index into kSeriesRows, i.e. the order of the table above.
QColor seriesColour(int series)
{
    return QColor(kSeriesRows[series].colour);
}

// Red for raised, grey for cleared; also the colours of the marks' legend entries.
QColor alarmMarkColour(bool raised)
{
    return raised ? QColor(214, 39, 40) : QColor(127, 127, 127);
}

TrendCharts::TrendCharts(QWidget* parent)
{
    for (int k = 0; k < kChartCount; ++k) {
        auto* chart = new QChart;
        chart->legend()->hide(); // the legend is a widget beside the chart (TrendLegend.h)
        chart->setMargins(QMargins(4, 4, 4, 4));
        auto* time = new QCategoryAxis;
        // Each label stands at its category's end value, the tick itself, rather than between two
        // ticks.
        time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // Whole: the axis would cut each label to the plot's width shared among all of them
        // ("2..."), where the ticks leave room enough (placeTimeTicks).
        time->setTruncateLabels(false);
        chart->addAxis(time, Qt::AlignBottom);
        for (int side = 0; side < 2; ++side) {
            auto* axis = new QValueAxis;
            axis->setLabelFormat(QStringLiteral("%.4g"));
            chart->addAxis(axis, side == 0 ? Qt::AlignLeft : Qt::AlignRight);
            // Index 2k+side, so the upper chart has axes 0 and 1 and the lower chart 2 and 3,
            // matching kAxisRows.
            m_valueAxes[static_cast<std::size_t>(2 * k + side)] = axis;
        }
        auto* view = new QChartView(chart, parent);
        view->setRenderHint(QPainter::Antialiasing, false); // cheaper redraws while polling
        m_views[static_cast<std::size_t>(k)] = view;
        m_charts[static_cast<std::size_t>(k)] = chart;
        m_timeAxes[static_cast<std::size_t>(k)] = time;
        m_legends[static_cast<std::size_t>(k)] = new TrendLegend(parent);
        // A new width takes ticks of its own: as many labels as fit whole.
        QObject::connect(
            chart, &QChart::plotAreaChanged, chart,
            [this] {
                // m_startMs and m_endMs are both 0 until plot() has placed ticks once.
                if (m_endMs > m_startMs) // plotted before
                    placeTimeTicks(m_startMs, m_endMs);
            },
            Qt::QueuedConnection);
    }
    for (int i = 0; i < kSeriesCount; ++i) {
        const SeriesRow& row = kSeriesRows[i];
        auto* series = new QLineSeries;
        series->setPen(QPen(QColor(row.colour), 2));
        QChart* chart = m_charts[static_cast<std::size_t>(row.chart)];
        chart->addSeries(series);
        series->attachAxis(m_timeAxes[static_cast<std::size_t>(row.chart)]);
        // The row's chart and side pick the value axis by the same 2k+side index.
        series->attachAxis(m_valueAxes[static_cast<std::size_t>(2 * row.chart + (row.rightAxis ? 1 : 0))]);
        m_series[static_cast<std::size_t>(i)] = series;
        // Every reading of this series goes through its ThinnedLine, which writes the series.
        m_lines[static_cast<std::size_t>(i)] = std::make_unique<ThinnedLine>(series);
        // The legend returns an entry id, which setEnglish uses to rename the entry.
        m_legendEntries[static_cast<std::size_t>(i)] =
            m_legends[static_cast<std::size_t>(row.chart)]->addEntry(QColor(row.colour));
    }

    // Alarm marks on an axis of their own that is not shown: they keep their lanes whatever the
    // readings do. The raised marks come last, so that they are drawn over the cleared ones.
    m_markAxis = new QValueAxis;
    m_markAxis->setRange(0, 1);
    m_markAxis->setVisible(false);
    m_charts[0]->addAxis(m_markAxis, Qt::AlignRight);
    for (bool raised : {false, true}) {
        auto* marks = new QScatterSeries;
        marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        marks->setMarkerSize(kMarkSize);
        marks->setColor(alarmMarkColour(raised));
        marks->setBorderColor(alarmMarkColour(raised));
        // The image is the marker itself, so each mark costs no item of its own.
        marks->setLightMarker(markImage(raised));
        m_charts[0]->addSeries(marks);
        marks->attachAxis(m_timeAxes[0]);
        marks->attachAxis(m_markAxis);
        QObject::connect(marks, &QXYSeries::hovered, marks,
                         [this, raised](const QPointF& point, bool inside) {
                             if (inside)
                                 QToolTip::showText(QCursor::pos(), markText(point, raised), m_views[0]);
                             else
                                 QToolTip::hideText();
                         });
        (raised ? m_raisedMarks : m_clearedMarks) = marks;
        // Slot 0 holds the cleared marks' entry, slot 1 the raised marks' entry, as raised ? 1 : 0
        // gives.
        m_markEntries[raised ? 1 : 0] = m_legends[0]->addEntry(alarmMarkColour(raised));
    }
    // Gives every series, axis, view and legend entry its first name.
    setEnglish(false);
}

TrendCharts::~TrendCharts() = default;

void TrendCharts::setEnglish(bool english)
{
    m_english = english;
    for (int i = 0; i < kSeriesCount; ++i) {
        const QString name = localText(kSeriesRows[i].name, english);
        m_series[static_cast<std::size_t>(i)]->setName(name);
        m_legends[static_cast<std::size_t>(kSeriesRows[i].chart)]->setName(
            m_legendEntries[static_cast<std::size_t>(i)], name);
    }
    for (std::size_t a = 0; a < m_valueAxes.size(); ++a)
        m_valueAxes[a]->setTitleText(localText(kAxisRows[a].title, english));
    for (std::size_t k = 0; k < m_views.size(); ++k)
        m_views[k]->setAccessibleName(localText(kChartNames[k], english));
    m_raisedMarks->setName(localText(res::Str::TrendAlarmRaisedMarks, english));
    m_clearedMarks->setName(localText(res::Str::TrendAlarmClearedMarks, english));
    m_legends[0]->setName(m_markEntries[1], m_raisedMarks->name());
    m_legends[0]->setName(m_markEntries[0], m_clearedMarks->name());
    // Clearing m_ticks makes the next placeTimeTicks rewrite the labels and title even if the
    // ticks are unchanged. Resetting m_summaries makes describe send the new-language
    // descriptions.
    m_ticks.clear(); // the time axis's title is in words of the language
    m_summaries = {};
}

std::int64_t TrendCharts::bucketWidthMs(std::chrono::minutes span) const
{
    // About two buckets a pixel column, so that a line of minimum and maximum per bucket keeps
    // every spike; a round width, so that a small change of the plot's width keeps it.
    double width = m_charts[0]->plotArea().width();
    // Below 50 px the chart has no real plot area yet.
    if (width < 50)
        width = kFallbackPlotWidth;
    const auto spanMs =
        static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
    // E.g. a 600 px plot over 10 minutes gives 600000 / 600 / 2 = 500 ms before niceStep rounds
    // it, and never less than 1 ms.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(niceStep(spanMs / width / 2)));
}

void TrendCharts::plot(const record::TrendHistory& history, std::chrono::minutes span)
{
    const auto& samples = history.samples();
    // With no samples the span ends now, so the axis still shows the last `span` up to the
    // present.
    const auto end = samples.empty() ? protocol::SampleClock::now() : samples.back().time;
    const std::int64_t startMs = msSinceEpoch(end - span);
    const std::int64_t bucketMs = bucketWidthMs(span);
    // Build afresh when the buckets change, when the history is another one (new generation), when
    // it is empty, when its newest sample is older than the last plotted, or when fewer changes
    // are noted than already marked. Otherwise the new samples and changes can be appended.
    const bool afresh = span != m_span || bucketMs != m_bucketMs || history.generation() != m_generation ||
                        samples.empty() || samples.back().time < m_lastSample ||
                        history.changesNoted() < m_marksNoted;
    m_span = span;
    m_bucketMs = bucketMs;
    m_generation = history.generation();
    if (afresh)
        rebuild(history, startMs);
    else
        appendNew(history, startMs);
    // Needed on the append path too: the span slides forward with each new sample.
    dropBefore(startMs);
    fitValueAxes();
    placeTimeTicks(startMs, msSinceEpoch(end));
    describe(history);
}

void TrendCharts::rebuild(const record::TrendHistory& history, std::int64_t startMs)
{
    for (const auto& line : m_lines)
        line->restart(m_bucketMs);
    const auto& samples = history.samples();
    std::size_t first = samples.size();
    // Walks back from the newest sample to the first one inside the span; relies on samples being
    // in time order.
    while (first > 0 && msSinceEpoch(samples[first - 1].time) >= startMs)
        --first;
    addSamples(samples, first, startMs);
    m_lastSample = samples.empty() ? protocol::SampleClock::time_point{} : samples.back().time;

    m_raisedMarks->clear();
    m_clearedMarks->clear();
    // INT64_MIN matches no bucket, so each alarm's first raise and first clear in the span get a
    // mark.
    for (auto& lanes : m_lastMarkBucket)
        lanes.fill(INT64_MIN);
    appendMarks(history, 0, startMs);
}

void TrendCharts::appendNew(const record::TrendHistory& history, std::int64_t startMs)
{
    const auto& samples = history.samples();
    std::size_t first = samples.size();
    // Only samples later than the last one plotted are new; the walk stops at the first older one
    // from the end.
    while (first > 0 && samples[first - 1].time > m_lastSample)
        --first;
    addSamples(samples, first, startMs);
    // An empty history keeps m_lastSample, so nothing already plotted is added again.
    if (!samples.empty())
        m_lastSample = samples.back().time;

    // changesNoted counts every change ever noted, while changes() keeps only the latest ones.
    // E.g. 120 marked before, 125 noted now and 50 kept gives fresh 5 and starts at index 45. If
    // more are fresh than are kept, all kept ones are new.
    const std::uint64_t fresh = history.changesNoted() - m_marksNoted;
    const std::size_t kept = history.changes().size();
    appendMarks(history, fresh >= kept ? 0 : kept - static_cast<std::size_t>(fresh), startMs);
}

void TrendCharts::addSamples(const record::Ring<protocol::StatusSample>& samples, std::size_t from,
                             std::int64_t startMs)
{
    for (std::size_t s = from; s < samples.size(); ++s) {
        const std::int64_t ms = msSinceEpoch(samples[s].time);
        // Samples before the span, e.g. older ones the append walk reached, add nothing.
        if (ms < startMs)
            continue;
        for (std::size_t i = 0; i < kSeriesCount; ++i) {
            if (const std::optional<double>& value = samples[s].*kSeriesRows[i].value)
                m_lines[i]->add(ms, *value);
        }
    }
    // One flush per plot, so each series is edited once per call whatever the number of samples.
    for (const auto& line : m_lines)
        line->flush();
}

// Marks of the changes from index `from` on; one mark per alarm, kind and bucket is enough to
// see it, so that a flapping alarm does not pile up thousands.
void TrendCharts::appendMarks(const record::TrendHistory& history, std::size_t from, std::int64_t startMs)
{
    const auto& changes = history.changes();
    QList<QPointF> raised;
    QList<QPointF> cleared;
    for (std::size_t c = from; c < changes.size(); ++c) {
        const record::AlarmChange& change = changes[c];
        const std::int64_t ms = msSinceEpoch(change.time);
        if (ms < startMs)
            continue;
        std::int64_t& last = m_lastMarkBucket[static_cast<std::size_t>(change.alarm)][change.raised ? 1 : 0];
        const std::int64_t bucket = bucketOf(ms, m_bucketMs);
        if (bucket == last)
            continue;
        last = bucket;
        (change.raised ? raised : cleared).append(QPointF(static_cast<qreal>(ms), laneOf(change.alarm)));
    }
    appendPoints(m_raisedMarks, raised);
    appendPoints(m_clearedMarks, cleared);
    m_marksNoted = history.changesNoted();
}

void TrendCharts::dropBefore(std::int64_t startMs)
{
    // The marks are dropped as well as the lines, so nothing stays left of the time axis's start.
    const auto x = static_cast<double>(startMs);
    for (const auto& line : m_lines)
        line->dropBefore(x);
    dropPointsBefore(m_raisedMarks, x);
    dropPointsBefore(m_clearedMarks, x);
}

void TrendCharts::fitValueAxes()
{
    std::array<double, 2 * kChartCount> low;
    std::array<double, 2 * kChartCount> high;
    // Sentinels that any point replaces; an axis whose series have no points passes them unchanged
    // to valueRange.
    low.fill(std::numeric_limits<double>::max());
    high.fill(std::numeric_limits<double>::lowest());
    for (std::size_t i = 0; i < kSeriesCount; ++i) {
        const auto axis =
            static_cast<std::size_t>(2 * kSeriesRows[i].chart + (kSeriesRows[i].rightAxis ? 1 : 0));
        // The series hold the thinned lows and highs of each bucket, so a spike still widens its
        // axis.
        for (const QPointF& point : m_series[i]->points()) {
            low[axis] = std::min(low[axis], point.y());
            high[axis] = std::max(high[axis], point.y());
        }
    }
    for (std::size_t a = 0; a < m_valueAxes.size(); ++a) {
        // Even indices are left axes and odd ones right, as in the constructor.
        const ValueRange range = valueRange(low[a], high[a], a % 2 == 0 ? AxisSide::Left : AxisSide::Right,
                                            kAxisRows[a].nonNegative);
        m_valueAxes[a]->setRange(range.min, range.max);
        m_valueAxes[a]->setTickCount(range.tickCount());
    }
}

void TrendCharts::placeTimeTicks(std::int64_t startMs, std::int64_t endMs)
{
    // Kept so a plot-area change can place ticks for the same span at the new width.
    m_startMs = startMs;
    m_endMs = endMs;
    const QDateTime startTime = QDateTime::fromMSecsSinceEpoch(startMs);
    // The local time offset at the span's start, so ticks fall on round local times rather than
    // round UTC times.
    const auto utcOffsetMs = static_cast<std::int64_t>(startTime.offsetFromUtc()) * 1000;
    for (QCategoryAxis* axis : m_timeAxes)
        axis->setRange(static_cast<qreal>(startMs), static_cast<qreal>(endMs));
    // The span's own interval, or a longer one where the plot is too narrow for its labels to
    // stand whole side by side (the axis draws them whole, and they would overlap).
    const double plotWidth = std::min(m_charts[0]->plotArea().width(), m_charts[1]->plotArea().width());
    const auto spanMs = static_cast<double>(std::max<std::int64_t>(1, endMs - startMs));
    const QFontMetrics metrics(m_timeAxes[0]->labelsFont());
    // Starts from the span's own interval and tries each longer one in turn while the widest label
    // plus the gap needs more pixels than one interval gets. E.g. a 600 px plot over 10 minutes
    // with 1 minute ticks gives each tick 60 px, enough for a 40 px label and the 12 px gap.
    std::int64_t interval = timeTickInterval(static_cast<int>(m_span.count()));
    std::vector<std::int64_t> ticks = timeTicks(startMs, endMs, interval, utcOffsetMs);
    std::vector<QString> labels = timeLabels(ticks, interval, startMs);
    for (std::int64_t longer : timeTickIntervals()) {
        const auto widest =
            std::accumulate(labels.begin(), labels.end(), 0, [&](int most, const QString& label) {
                return std::max(most, metrics.horizontalAdvance(label));
            });
        // A plot under 50 px is not laid out yet, so the first interval stands.
        if (plotWidth < 50 || widest + kTimeLabelGap <= plotWidth * static_cast<double>(interval) / spanMs)
            break;
        // Intervals not longer than the current one are passed over, so the interval only grows.
        if (longer <= interval)
            continue;
        interval = longer;
        ticks = timeTicks(startMs, endMs, interval, utcOffsetMs);
        labels = timeLabels(ticks, interval, startMs);
    }
    // Unchanged ticks leave the axes alone; rewriting every category would redraw the axis on each
    // poll.
    if (ticks == m_ticks)
        return;
    m_ticks = ticks;
    const QString title =
        localText(res::Str::TrendTimeOfDay, m_english).arg(startTime.date().toString(Qt::ISODate));
    for (QCategoryAxis* axis : m_timeAxes) {
        for (const QString& label : axis->categoriesLabels())
            axis->remove(label);
        // The first category starts one interval before the start, so the first tick's category
        // spans a full interval.
        axis->setStartValue(static_cast<qreal>(startMs - interval));
        for (std::size_t t = 0; t < ticks.size(); ++t)
            axis->append(labels[t], static_cast<qreal>(ticks[t]));
        axis->setTitleText(title);
    }
}

// Seconds only where ticks are seconds apart; the date beside a tick on another day than the
// span's start, whose date the axis title gives.
std::vector<QString> TrendCharts::timeLabels(const std::vector<std::int64_t>& ticks, std::int64_t intervalMs,
                                             std::int64_t startMs) const
{
    const QDate startDay = QDateTime::fromMSecsSinceEpoch(startMs).date();
    const QString format = intervalMs < 60'000 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    std::vector<QString> labels;
    labels.reserve(ticks.size());
    for (std::int64_t tick : ticks) {
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(tick);
        labels.push_back(time.date() == startDay ? time.toString(format)
                                                 : time.toString(QStringLiteral("MM-dd ") + format));
    }
    return labels;
}

// Each chart's accessible description: its latest readings in one line.
void TrendCharts::describe(const record::TrendHistory& history)
{
    const auto& samples = history.samples();
    for (int k = 0; k < kChartCount; ++k) {
        QStringList parts;
        for (int i = 0; i < kSeriesCount; ++i) {
            if (kSeriesRows[i].chart != k || samples.empty())
                continue;
            if (const std::optional<double>& value = samples.back().*kSeriesRows[i].value)
                parts.append(localText(kSeriesRows[i].name, m_english) + QLatin1Char(' ') +
                             formatValue(*value));
        }
        const QString summary =
            parts.isEmpty() ? localText(res::Str::TrendNoReadings, m_english)
                            : localText(res::Str::TrendLatest, m_english)
                                  .arg(parts.join(localText(res::Str::TrendListSeparator, m_english)));
        auto& known = m_summaries[static_cast<std::size_t>(k)];
        if (summary == known)
            continue;
        known = summary;
        QChartView* view = m_views[static_cast<std::size_t>(k)];
        view->setAccessibleDescription(summary);
        QAccessibleEvent changed(view, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

// The time comes from the mark's x rounded to whole milliseconds, and the alarm from the lane its
// y lies in.
QString TrendCharts::markText(const QPointF& point, bool raised) const
{
    const QString time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(point.x())))
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return localText(res::Str::TrendMarkTip, m_english)
        .arg(localText(kAlarmNames[alarmOfLane(point.y())], m_english),
             localText(raised ? res::Str::AlarmRaised : res::Str::AlarmCleared, m_english), time);
}

} // namespace trend
