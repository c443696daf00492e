// Modal message boxes behind one seam: production shows QMessageBox with its nested event loop
// (ticks and other events are dispatched while the box is open); tests answer from a script
// and record what was shown.
#pragma once

#include "fw/core/StopToken.h"

#include <QString>
#include <optional>

class QWidget;

namespace fw {

enum class BoxButtons
{
    Ok,
    RetryCancel
};
enum class BoxIcon
{
    None,
    Information,
    Warning,
    Error
};
enum class BoxAnswer
{
    Ok,
    Retry,
    Cancel
};

// Captions of a box's buttons; an empty one keeps the toolkit's own.
struct BoxButtonTexts
{
    QString ok;
    QString retry;
    QString cancel;
};

struct BoxRequest
{
    QWidget* parent = nullptr; // null: a box without owner window
    QString text;
    QString caption;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    BoxButtonTexts buttonTexts;
};

// The button captions of the language the program shows now, which every box it composes
// takes; the window that switches the language sets them. Safe from any thread.
void setBoxButtonTexts(const BoxButtonTexts& texts);
[[nodiscard]] BoxButtonTexts boxButtonTexts();

class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally and returns the button the user chose. May be called from any
    // thread; the caller waits until the box is closed.
    virtual BoxAnswer show(const BoxRequest& request) = 0;
    // Like show(), but a caller on another thread stops waiting as soon as `stop` is raised: the
    // box stays up for the user and the result is nullopt. On the window thread it is show().
    virtual std::optional<BoxAnswer> showUnlessStopped(const BoxRequest& request, const StopToken& stop)
    {
        (void)stop;
        return show(request);
    }
};

// The boxes that production code uses unless it is handed others.
MessageBoxes& systemMessageBoxes();

} // namespace fw
