/*
 * Keeps a QXYSeries in step with the thinned readings, one batch at a time. add() builds in m_tail
 * what the open bucket's points and the new points are to become. It starts from m_before, a copy
 * of those points as the series held them. flush() then removes only the trailing points that
 * differ and appends the rest, or replaces the whole series after restart().
 */
#include "trend/ThinnedLine.h"

#include <QXYSeries>

namespace trend {

namespace {

// Fewer new points than this are appended one by one; more are handed over at once.
constexpr qsizetype kAppendOneByOne = 8;

} // namespace

std::int64_t bucketOf(std::int64_t ms, std::int64_t width)
{
    // Rounds toward minus infinity, so every bucket is width ms wide: with width 10, ms 5 gives 0
    // and ms -1 gives (-1-10+1)/10 = -1, where plain division would give 0.
    return ms >= 0 ? ms / width : (ms - width + 1) / width;
}

void appendPoints(QXYSeries* series, const QList<QPointF>& points)
{
    if (points.size() <= kAppendOneByOne) {
        for (const QPointF& point : points)
            series->append(point);
        return;
    }
    QList<QPointF> all = series->points();
    all.append(points);
    series->replace(all);
}

void dropPointsBefore(QXYSeries* series, double x)
{
    int count = 0;
    // Counts the leading points left of x; relies on the series being in x order.
    while (count < series->count() && series->at(count).x() < x)
        ++count;
    if (count > 0)
        series->removePoints(0, count);
}

void ThinnedLine::restart(std::int64_t bucketMs)
{
    // A width of zero or less becomes 1 ms, so bucketOf never divides by zero.
    m_bucketMs = bucketMs > 0 ? bucketMs : 1;
    m_open = {};
    m_before.clear();
    m_tail.clear();
    m_inBatch = true;
    m_restarted = true;
}

int ThinnedLine::pointsOfOpenBucket() const
{
    return m_open.low.y() == m_open.high.y() ? 1 : 2;
}

void ThinnedLine::beginBatch()
{
    m_inBatch = true;
    m_before.clear();
    const int shown = pointsOfOpenBucket();
    if (m_open.index != INT64_MIN && m_series->count() >= shown) {
        for (int p = m_series->count() - shown; p < m_series->count(); ++p)
            m_before.append(m_series->at(p));
    } else {
        m_open = {}; // its points left the span: the next reading starts a bucket
    }
    m_tail = m_before;
}

// A new bucket adds a point; a reading that widens its bucket's range turns the bucket's
// points into its lowest and highest reading, in time order.
void ThinnedLine::add(std::int64_t ms, double value)
{
    if (!m_inBatch)
        beginBatch();
    const QPointF point(static_cast<qreal>(ms), value);
    const std::int64_t index = bucketOf(ms, m_bucketMs);
    if (index != m_open.index) {
        m_open = {index, point, point, point};
        m_tail.append(point);
        return;
    }
    // Counted before low or high change: the number of this bucket's points now at the end of
    // m_tail.
    const qsizetype shown = pointsOfOpenBucket();
    if (point.y() < m_open.low.y())
        m_open.low = point;
    else if (point.y() > m_open.high.y())
        m_open.high = point;
    else
        return;
    // E.g. a bucket showing (0, 5) gets 7 at 3 ms and becomes (0, 5), (3, 7); a later 2 at 6 ms
    // turns those two into (3, 7), (6, 2), and the first reading is no longer shown.
    m_tail.resize(m_tail.size() - shown);
    const bool lowFirst = m_open.low.x() <= m_open.high.x();
    m_tail.append(lowFirst ? m_open.low : m_open.high);
    m_tail.append(lowFirst ? m_open.high : m_open.low);
}

void ThinnedLine::flush()
{
    if (!m_inBatch)
        return;
    m_inBatch = false;
    if (m_restarted) {
        m_restarted = false;
        m_series->replace(m_tail);
        return;
    }
    qsizetype same = 0;
    // E.g. before [(0, 5)] and tail [(0, 5), (3, 7)] share one point: nothing is removed from the
    // series and only (3, 7) is appended.
    while (same < m_before.size() && same < m_tail.size() && m_before[same] == m_tail[same])
        ++same;
    if (same < m_before.size()) {
        const auto changed = static_cast<int>(m_before.size() - same);
        m_series->removePoints(m_series->count() - changed, changed);
    }
    appendPoints(m_series, m_tail.mid(same));
}

void ThinnedLine::dropBefore(double x)
{
    dropPointsBefore(m_series, x);
}

} // namespace trend
