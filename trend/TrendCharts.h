// The two charts of the trend window: power and both temperatures above, pulse width and PRR
// below, against local time, with the alarm changes as marks on the upper chart (one lane per
// alarm). Each series and its axis come from one row of a table. The charts follow the trend
// history incrementally: points are thinned to about one per pixel column and only what is
// new is appended; a new span, width or connection builds them afresh.
#pragma once

#include "record/TrendHistory.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class QCategoryAxis;
class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QWidget;

namespace trend {

class ThinnedLine;
class TrendLegend;

inline constexpr int kSeriesCount = 5;
inline constexpr int kChartCount = 2;

// The pens of the five series and of the two kinds of alarm mark, distinct at a glance.
[[nodiscard]] QColor seriesColour(int series);
[[nodiscard]] QColor alarmMarkColour(bool raised);

class TrendCharts
{
public:
    explicit TrendCharts(QWidget* parent);
    ~TrendCharts();
    TrendCharts(const TrendCharts&) = delete;
    TrendCharts& operator=(const TrendCharts&) = delete;

    [[nodiscard]] QChartView* view(int chart) const { return m_views[static_cast<std::size_t>(chart)]; }
    // The chart's legend, a widget of its own for the window to put above the chart.
    [[nodiscard]] TrendLegend* legend(int chart) const { return m_legends[static_cast<std::size_t>(chart)]; }
    [[nodiscard]] QLineSeries* series(int index) const { return m_series[static_cast<std::size_t>(index)]; }
    [[nodiscard]] QScatterSeries* marks(bool raised) const { return raised ? m_raisedMarks : m_clearedMarks; }
    [[nodiscard]] QValueAxis* valueAxis(int chart, bool right) const
    {
        return m_valueAxes[static_cast<std::size_t>(2 * chart + (right ? 1 : 0))];
    }
    [[nodiscard]] QCategoryAxis* timeAxis(int chart) const
    {
        return m_timeAxes[static_cast<std::size_t>(chart)];
    }

    // Brings the charts up to the history's samples of the last `span` before its newest one.
    void plot(const record::TrendHistory& history, std::chrono::minutes span);
    void setEnglish(bool english);

    // The time one pixel column of the plot stands for, as last plotted.
    [[nodiscard]] std::int64_t pixelMs() const { return 2 * m_bucketMs; }

    // What the mark at `point` of the raised or cleared marks stands for: the alarm, its change
    // and the time (the marks' tooltip).
    [[nodiscard]] QString markText(const QPointF& point, bool raised) const;

private:
    void rebuild(const record::TrendHistory& history, std::int64_t startMs);
    void appendNew(const record::TrendHistory& history, std::int64_t startMs);
    void addSamples(const record::Ring<protocol::StatusSample>& samples, std::size_t from,
                    std::int64_t startMs);
    void appendMarks(const record::TrendHistory& history, std::size_t from, std::int64_t startMs);
    void dropBefore(std::int64_t startMs);
    void fitValueAxes();
    void placeTimeTicks(std::int64_t startMs, std::int64_t endMs);
    [[nodiscard]] std::vector<QString> timeLabels(const std::vector<std::int64_t>& ticks,
                                                  std::int64_t intervalMs, std::int64_t startMs) const;
    void describe(const record::TrendHistory& history);
    [[nodiscard]] std::int64_t bucketWidthMs(std::chrono::minutes span) const;

    std::array<QChartView*, kChartCount> m_views{};
    std::array<QChart*, kChartCount> m_charts{};
    std::array<TrendLegend*, kChartCount> m_legends{};
    std::array<int, kSeriesCount> m_legendEntries{}; // each series' entry in its chart's legend
    std::array<int, 2> m_markEntries{};              // cleared, raised
    std::array<QCategoryAxis*, kChartCount> m_timeAxes{};
    std::array<QValueAxis*, 2 * kChartCount> m_valueAxes{}; // chart k: left 2k, right 2k+1
    std::array<QLineSeries*, kSeriesCount> m_series{};
    std::array<std::unique_ptr<ThinnedLine>, kSeriesCount> m_lines;
    QScatterSeries* m_raisedMarks = nullptr;
    QScatterSeries* m_clearedMarks = nullptr;
    QValueAxis* m_markAxis = nullptr;
    bool m_english = false;

    // Where the charts stand in the history.
    std::chrono::minutes m_span{0};
    std::int64_t m_bucketMs = 0;
    std::uint64_t m_generation = ~std::uint64_t{0};
    protocol::SampleClock::time_point m_lastSample{};
    std::uint64_t m_marksNoted = 0;
    std::array<std::array<std::int64_t, 2>, protocol::kAlarmCount> m_lastMarkBucket{};
    std::vector<std::int64_t> m_ticks;
    std::int64_t m_startMs = 0; // the span as last plotted, for new ticks at a new width
    std::int64_t m_endMs = 0;
    std::array<QString, kChartCount> m_summaries;
};

} // namespace trend
