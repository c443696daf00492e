/*
 * Computes where the trend window's frame goes beside the panel, and measures a window's
 * decoration as its frame less its inside.
 */
#include "trend/WindowPlacement.h"

#include <QWidget>

#include <algorithm>

namespace trend {

namespace {

constexpr int kGap = 8;

} // namespace

QRect besidePanel(const QRect& panel, const QSize& wanted, const QSize& minimum, const QRect& screen)
{
    const int rightRoom = screen.right() - panel.right() - kGap;
    const int leftRoom = panel.left() - screen.left() - kGap;
    const bool right = rightRoom >= leftRoom;
    const int room = right ? rightRoom : leftRoom;
    // Example: wanted 1000, room 500, minimum 640 gives 640.
    const int width = std::min(wanted.width(), std::max(room, minimum.width()));
    const int height = std::min(wanted.height(), std::max(screen.height(), minimum.height()));
    int x = right ? panel.right() + 1 + kGap : panel.left() - kGap - width;
    // Too little room on either side: as far from the panel as the screen allows.
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - width));
    // Starts level with the panel's top, moved up only as far as needed to keep the bottom on the
    // screen.
    const int y = std::clamp(panel.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - height));
    return {x, y, width, height};
}

QMargins decorationOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

} // namespace trend
