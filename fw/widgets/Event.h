// What a dialog routes to its handlers: window messages and control notifications, in the
// shape of an event-table entry's key.
#pragma once

#include <cstdint>

namespace fw {

enum class EventKind
{
    Timer,         // a window timer ticked; id: the timer id
    SysCommand,    // a system-menu command; id: the command id
    Paint,         // the window paints itself
    QueryDragIcon, // the icon shown while the minimised window is dragged
    Message,       // a numbered message (fw::MessageTarget); id: the message number
    Clicked,       // a button or check box was clicked; id: the control id
    Changed,       // an edit's text changed; id: the control id
};

struct Event
{
    EventKind kind;
    int id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// System commands of the window's system menu besides the program's own items.
inline constexpr unsigned kSysCommandMinimize = 0xF020;
inline constexpr unsigned kSysCommandMaximize = 0xF030;
inline constexpr unsigned kSysCommandClose = 0xF060;
inline constexpr unsigned kSysCommandRestore = 0xF120;

} // namespace fw
