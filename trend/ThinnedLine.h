// One line of a trend chart, thinned to the plot's pixel columns: each bucket of time keeps its
// first reading, or its lowest and highest in time order once they differ, so that a spike
// survives and a steady reading costs one point a column. Only the newest bucket's points ever
// change: readings are appended to the series, never the whole series replaced.
#pragma once

#include <QList>
#include <QPointF>

#include <cstdint>

class QXYSeries;

namespace trend {

class ThinnedLine
{
public:
    explicit ThinnedLine(QXYSeries* series) : m_series(series) {}

    // Empties the line; buckets are `bucketMs` wide from now on.
    void restart(std::int64_t bucketMs);
    // A reading at `ms` since the epoch, later than those before it.
    void add(std::int64_t ms, double value);
    // Hands the readings added since the last flush to the series.
    void flush();
    // Drops the points before `x`.
    void dropBefore(double x);

private:
    struct Bucket
    {
        std::int64_t index = INT64_MIN;
        QPointF first;
        QPointF low;
        QPointF high;
    };

    [[nodiscard]] int pointsOfOpenBucket() const;
    void beginBatch();

    QXYSeries* m_series;
    std::int64_t m_bucketMs = 1;
    Bucket m_open;
    bool m_inBatch = false;
    bool m_restarted = false;
    QList<QPointF> m_before; // the open bucket's points in the series when the batch began
    QList<QPointF> m_tail;   // what they are to become, with the new points after them
};

// The bucket of `width` ms that the instant `ms` falls in.
[[nodiscard]] std::int64_t bucketOf(std::int64_t ms, std::int64_t width);
// Points of `series` added at its end: one by one when few (each costs an update of the
// chart), all at once when many.
void appendPoints(QXYSeries* series, const QList<QPointF>& points);
// Drops the points of `series` before `x`.
void dropPointsBefore(QXYSeries* series, double x);

} // namespace trend
