// Where the trend window opens: beside the panel, never over it when the screen has room, on
// the side with more room otherwise.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace trend {

// The frame for a window of `wanted` size (shrunk to `minimum` at most) beside `panel` on
// `screen` (the available area).
[[nodiscard]] QRect besidePanel(const QRect& panel, const QSize& wanted, const QSize& minimum,
                                const QRect& screen);

// The window manager's decoration of `window` (title bar and borders): its frame less its inside.
[[nodiscard]] QMargins decorationOf(const QWidget& window);

} // namespace trend
