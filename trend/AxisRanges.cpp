#include "trend/AxisRanges.h"

#include <algorithm>
#include <cmath>

namespace trend {

namespace {

// The share of a chart's height kept free on the far side of each reading: the left axis's
// data sits above, the right axis's below, and neither ever fills the whole height.
constexpr double kFarRoom = 0.6;
constexpr double kNearRoom = 0.1;
constexpr double kTargetTicks = 5;

} // namespace

int ValueRange::tickCount() const
{
    return static_cast<int>(std::lround((max - min) / step)) + 1;
}

double niceStep(double raw)
{
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw * (1 - 1e-9))
            return factor * power;
    }
    return 10 * power;
}

ValueRange valueRange(double low, double high, AxisSide side, bool nonNegative)
{
    if (low > high || !std::isfinite(low) || !std::isfinite(high))
        return {};
    // A steady reading still gets a height of its own: a tenth of its size, at least 1.
    const double unit = std::max(high - low, std::max({std::abs(low) * 0.1, std::abs(high) * 0.1, 1.0}));
    const double below = (side == AxisSide::Left ? kFarRoom : kNearRoom) * unit;
    const double above = (side == AxisSide::Left ? kNearRoom : kFarRoom) * unit;
    double from = low - below;
    double to = high + above;
    if (nonNegative && low >= 0)
        from = std::max(from, 0.0);
    const double step = niceStep((to - from) / kTargetTicks);
    ValueRange range{std::floor(from / step) * step, std::ceil(to / step) * step, step};
    if (nonNegative && low >= 0)
        range.min = std::max(range.min, 0.0);
    if (range.max <= range.min)
        range.max = range.min + step;
    return range;
}

std::int64_t timeTickInterval(int spanMinutes)
{
    if (spanMinutes <= 1)
        return 10'000;
    if (spanMinutes <= 10)
        return 120'000;
    return 600'000;
}

std::span<const std::int64_t> timeTickIntervals()
{
    static constexpr std::int64_t kIntervals[] = {10'000,  15'000,  20'000,  30'000,    60'000,    120'000,
                                                  300'000, 600'000, 900'000, 1'200'000, 1'800'000, 3'600'000};
    return kIntervals;
}

std::vector<std::int64_t> timeTicks(std::int64_t startMs, std::int64_t endMs, std::int64_t intervalMs,
                                    std::int64_t utcOffsetMs)
{
    std::vector<std::int64_t> ticks;
    if (intervalMs <= 0 || endMs < startMs)
        return ticks;
    // Round on the local clock: 10:20 is round whatever the zone's offset from UTC.
    const std::int64_t local = startMs + utcOffsetMs;
    std::int64_t tick = (local / intervalMs + (local % intervalMs > 0 ? 1 : 0)) * intervalMs - utcOffsetMs;
    for (; tick <= endMs; tick += intervalMs)
        ticks.push_back(tick);
    return ticks;
}

} // namespace trend
