// Where the trend window opens: beside the panel, never over it when the screen has room, on
// the side with more room otherwise.
#pragma once

#include <QRect>
#include <QSize>

namespace trend {

// The frame for a window of `wanted` size (shrunk to `minimum` at most) beside `panel` on
// `screen` (the available area).
[[nodiscard]] QRect besidePanel(const QRect& panel, const QSize& wanted, const QSize& minimum,
                                const QRect& screen);

} // namespace trend
