// The window manager's request to close a window, recognised in the window's native events.
// Qt drops that request while a modal box blocks the window (it never reaches closeEvent), so
// a window that wants to honour it once the box is answered has to see it here. Recognised on
// X11; elsewhere nothing is recognised and such a request stays Qt's.
#pragma once

#include <QByteArray>
#include <QWindow>

namespace fw {

// Whether the native event `message` of type `eventType` (as QWidget::nativeEvent receives it)
// is the window manager asking `window` to close.
[[nodiscard]] bool isWindowManagerClose(const QByteArray& eventType, void* message, WId window);

} // namespace fw
