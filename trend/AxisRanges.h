// The ranges and ticks of the trend window's axes, decided without a window. A chart carries
// two quantities, one on each side; their ranges are padded unevenly (the left one's data sits
// in the upper part, the right one's in the lower part), so that two steady readings never
// draw one line over the other. Time ticks fall on round instants.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace trend {

enum class AxisSide
{
    Left,
    Right
};

struct ValueRange
{
    double min = 0;
    double max = 1;
    double step = 0.5; // between two ticks; min and max are multiples of it

    [[nodiscard]] int tickCount() const;
    friend bool operator==(const ValueRange&, const ValueRange&) = default;
};

// 1, 2 or 5 times a power of ten, at least `raw`.
[[nodiscard]] double niceStep(double raw);

// The range for readings from `low` to `high` (low > high: no readings). A quantity that
// cannot be negative never gets a negative range.
[[nodiscard]] ValueRange valueRange(double low, double high, AxisSide side, bool nonNegative);

// The time between two ticks for a span of `spanMinutes`: every 10 s on a minute, every 2
// minutes on ten, every 10 minutes on an hour.
[[nodiscard]] std::int64_t timeTickInterval(int spanMinutes);
// The intervals time ticks may take, shortest first: round on a clock (10, 15, 20 and 30 s; 1, 2,
// 5, 10, 15, 20 and 30 min; 1 h), for a plot too narrow for the span's own interval.
[[nodiscard]] std::span<const std::int64_t> timeTickIntervals();
// The round instants (ms since the epoch) from `startMs` to `endMs`, round on the local clock
// that is `utcOffsetMs` ahead of UTC.
[[nodiscard]] std::vector<std::int64_t> timeTicks(std::int64_t startMs, std::int64_t endMs,
                                                  std::int64_t intervalMs, std::int64_t utcOffsetMs);

} // namespace trend
