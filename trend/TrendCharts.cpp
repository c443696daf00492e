#include "trend/TrendCharts.h"

#include "trend/LocalText.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace trend {

namespace {

using Reading = std::optional<double> protocol::StatusSample::*;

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

// Titles of the value axes, in the order of m_valueAxes.
constexpr res::Str kAxisTitles[2 * kChartCount] = {res::Str::TrendPower, res::Str::TrendTemperature,
                                                   res::Str::TrendPulseWidth, res::Str::TrendPrr};

constexpr double kMarkHeight = 0.95; // marks sit near the top of the upper chart

qint64 msSinceEpoch(protocol::SampleClock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// A range that shows every value with a little room, and a sensible one for a flat line.
void fitAxis(QValueAxis* axis, double low, double high)
{
    if (low > high) {
        axis->setRange(0, 1);
        return;
    }
    const double room = high > low ? (high - low) * 0.08 : std::max(1.0, std::abs(high) * 0.05);
    axis->setRange(low - room, high + room);
    axis->applyNiceNumbers(); // round ticks: 20, 30, 40 rather than 16.8, 28.4, 40
}

} // namespace

QColor seriesColour(int series)
{
    return QColor(kSeriesRows[series].colour);
}

QColor alarmMarkColour(bool raised)
{
    return raised ? QColor(214, 39, 40) : QColor(127, 127, 127);
}

TrendCharts::TrendCharts(QWidget* parent)
{
    for (int k = 0; k < kChartCount; ++k) {
        auto* chart = new QChart;
        chart->legend()->setAlignment(Qt::AlignBottom);
        chart->setMargins(QMargins(4, 4, 4, 4));
        auto* time = new QDateTimeAxis;
        chart->addAxis(time, Qt::AlignBottom);
        for (int side = 0; side < 2; ++side) {
            auto* axis = new QValueAxis;
            axis->setLabelFormat(QStringLiteral("%.4g"));
            chart->addAxis(axis, side == 0 ? Qt::AlignLeft : Qt::AlignRight);
            m_valueAxes[static_cast<std::size_t>(2 * k + side)] = axis;
        }
        auto* view = new QChartView(chart, parent);
        view->setRenderHint(QPainter::Antialiasing, false); // cheaper redraws while polling
        m_views[static_cast<std::size_t>(k)] = view;
        m_charts[static_cast<std::size_t>(k)] = chart;
        m_timeAxes[static_cast<std::size_t>(k)] = time;
    }
    for (int i = 0; i < kSeriesCount; ++i) {
        const SeriesRow& row = kSeriesRows[i];
        auto* series = new QLineSeries;
        series->setPen(QPen(QColor(row.colour), 2));
        QChart* chart = m_charts[static_cast<std::size_t>(row.chart)];
        chart->addSeries(series);
        series->attachAxis(m_timeAxes[static_cast<std::size_t>(row.chart)]);
        series->attachAxis(m_valueAxes[static_cast<std::size_t>(2 * row.chart + (row.rightAxis ? 1 : 0))]);
        m_series[static_cast<std::size_t>(i)] = series;
    }

    // Alarm marks on an axis of their own that is not shown: they keep their height whatever
    // the readings do.
    m_markAxis = new QValueAxis;
    m_markAxis->setRange(0, 1);
    m_markAxis->setVisible(false);
    m_charts[0]->addAxis(m_markAxis, Qt::AlignRight);
    for (bool raised : {true, false}) {
        auto* marks = new QScatterSeries;
        marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        marks->setMarkerSize(9);
        marks->setColor(alarmMarkColour(raised));
        marks->setBorderColor(alarmMarkColour(raised));
        m_charts[0]->addSeries(marks);
        marks->attachAxis(m_timeAxes[0]);
        marks->attachAxis(m_markAxis);
        (raised ? m_raisedMarks : m_clearedMarks) = marks;
    }
    setEnglish(false);
}

void TrendCharts::setEnglish(bool english)
{
    m_english = english;
    for (int i = 0; i < kSeriesCount; ++i)
        m_series[static_cast<std::size_t>(i)]->setName(localText(kSeriesRows[i].name, english));
    for (std::size_t a = 0; a < m_valueAxes.size(); ++a)
        m_valueAxes[a]->setTitleText(localText(kAxisTitles[a], english));
    for (QDateTimeAxis* axis : m_timeAxes)
        axis->setTitleText(localText(res::Str::TrendTime, english));
    m_raisedMarks->setName(localText(res::Str::TrendAlarmRaisedMarks, english));
    m_clearedMarks->setName(localText(res::Str::TrendAlarmClearedMarks, english));
}

void TrendCharts::plot(const record::TrendHistory& history, std::chrono::minutes span)
{
    const auto& samples = history.samples();
    const auto end = samples.empty() ? protocol::SampleClock::now() : samples.back().time;
    const auto start = end - span;

    std::array<QList<QPointF>, kSeriesCount> points;
    std::array<double, 2 * kChartCount> low;
    std::array<double, 2 * kChartCount> high;
    low.fill(std::numeric_limits<double>::max());
    high.fill(std::numeric_limits<double>::lowest());
    // Samples are in time order: skip those before the span, then take the rest.
    std::size_t first = samples.size();
    while (first > 0 && samples[first - 1].time >= start)
        --first;
    for (std::size_t s = first; s < samples.size(); ++s) {
        const protocol::StatusSample& sample = samples[s];
        const auto x = static_cast<qreal>(msSinceEpoch(sample.time));
        for (int i = 0; i < kSeriesCount; ++i) {
            const SeriesRow& row = kSeriesRows[i];
            const std::optional<double>& value = sample.*row.value;
            if (!value)
                continue;
            points[static_cast<std::size_t>(i)].append(QPointF(x, *value));
            const auto axis = static_cast<std::size_t>(2 * row.chart + (row.rightAxis ? 1 : 0));
            low[axis] = std::min(low[axis], *value);
            high[axis] = std::max(high[axis], *value);
        }
    }
    for (int i = 0; i < kSeriesCount; ++i)
        m_series[static_cast<std::size_t>(i)]->replace(points[static_cast<std::size_t>(i)]);
    for (std::size_t a = 0; a < m_valueAxes.size(); ++a)
        fitAxis(m_valueAxes[a], low[a], high[a]);

    QList<QPointF> raised;
    QList<QPointF> cleared;
    const auto& changes = history.changes();
    for (std::size_t c = 0; c < changes.size(); ++c) {
        if (changes[c].time < start)
            continue;
        const QPointF mark(static_cast<qreal>(msSinceEpoch(changes[c].time)), kMarkHeight);
        (changes[c].raised ? raised : cleared).append(mark);
    }
    m_raisedMarks->replace(raised);
    m_clearedMarks->replace(cleared);

    const QString format = span.count() > 10 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss");
    for (QDateTimeAxis* axis : m_timeAxes) {
        axis->setFormat(format);
        axis->setRange(QDateTime::fromMSecsSinceEpoch(msSinceEpoch(start)),
                       QDateTime::fromMSecsSinceEpoch(msSinceEpoch(end)));
    }
}

} // namespace trend
