// What the service record asks of its trend window. The window draws with Qt Charts, which the
// panel does not load at start: it lives in a module of its own (TrendWindowModule), loaded when
// the window is first opened. The service record knows it only through this.
#pragma once

#include "record/TrendHistory.h"

#include <QString>

#include <functional>

class QWidget;

namespace trend {

class TrendView
{
public:
    // The window itself (a top-level window, child of the panel).
    [[nodiscard]] virtual QWidget* widget() = 0;
    // A new sample is in the history.
    virtual void historyChanged() = 0;
    // A new history began (a new connection): draws it now.
    virtual void redraw() = 0;
    virtual void setEnglish(bool english) = 0;
    // Puts the window beside the panel, on the panel's screen.
    virtual void placeBeside(const QWidget& panel) = 0;

protected:
    ~TrendView() = default; // the window is a widget: Qt deletes it
};

// Makes the trend window over `history` as a child window of `parent`; nullptr, with `error`
// saying why, when it cannot.
using TrendViewFactory =
    std::function<TrendView*(const record::TrendHistory& history, QWidget* parent, QString& error)>;

} // namespace trend
