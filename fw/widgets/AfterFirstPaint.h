// Work that the first sight of a window does not need: run once the window has painted itself
// for the first time, so that it is on the screen and the work delays nothing the operator waits
// for.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace fw {

// Runs `task` once, from the event loop, after `window` first painted itself; and, when `latest`
// is given, that long after the call if the window has not painted by then (a window started
// minimised paints only once it is restored). Nothing runs if the window goes first.
void afterFirstPaint(QWidget* window, std::function<void()> task,
                     std::optional<std::chrono::milliseconds> latest = std::nullopt);

// The deadline for what a window's look needs even when it never paints (its icons).
inline constexpr std::chrono::milliseconds kLookAtTheLatest{500};

} // namespace fw
