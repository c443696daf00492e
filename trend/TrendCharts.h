// The two charts of the trend window: power and both temperatures above, pulse width and PRR
// below, against local time, with the alarm changes as marks on the upper chart. Each series
// and its axis come from one row of a table; the charts are rebuilt from the trend history.
#pragma once

#include "record/TrendHistory.h"

#include <QColor>

#include <array>
#include <chrono>

class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QWidget;

namespace trend {

inline constexpr int kSeriesCount = 5;
inline constexpr int kChartCount = 2;

// The pens of the five series and of the two kinds of alarm mark, distinct at a glance.
[[nodiscard]] QColor seriesColour(int series);
[[nodiscard]] QColor alarmMarkColour(bool raised);

class TrendCharts
{
public:
    explicit TrendCharts(QWidget* parent);

    [[nodiscard]] QChartView* view(int chart) const { return m_views[static_cast<std::size_t>(chart)]; }
    [[nodiscard]] QLineSeries* series(int index) const { return m_series[static_cast<std::size_t>(index)]; }

    // Plots the history's samples of the last `span` before its newest sample.
    void plot(const record::TrendHistory& history, std::chrono::minutes span);
    void setEnglish(bool english);

private:
    std::array<QChartView*, kChartCount> m_views{};
    std::array<QChart*, kChartCount> m_charts{};
    std::array<QDateTimeAxis*, kChartCount> m_timeAxes{};
    std::array<QValueAxis*, 2 * kChartCount> m_valueAxes{}; // chart k: left 2k, right 2k+1
    std::array<QLineSeries*, kSeriesCount> m_series{};
    QScatterSeries* m_raisedMarks = nullptr;
    QScatterSeries* m_clearedMarks = nullptr;
    QValueAxis* m_markAxis = nullptr;
    bool m_english = false;
};

} // namespace trend
