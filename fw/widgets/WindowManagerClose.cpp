/*
 * Recognises the X11 WM_DELETE_WINDOW request among a window's native xcb events. The event must
 * be a client message in 32-bit format addressed to the given window. Its type must be the
 * WM_PROTOCOLS atom and its first data word WM_DELETE_WINDOW. Both atoms are interned once, on
 * first need, over Qt's own X11 connection. Builds without TRELMO_HAVE_XCB always answer false.
 */
#include "fw/widgets/WindowManagerClose.h"

#ifdef TRELMO_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

namespace fw {

#ifdef TRELMO_HAVE_XCB
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    // A failed request gives a null reply, read as XCB_ATOM_NONE; freeing a null pointer does
    // nothing.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The two atoms of the close request, interned once on the application's own connection.
struct CloseAtoms
{
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
};

const CloseAtoms* closeAtoms()
{
    // Without an X11 connection this returns nullptr, and the static below is set only once a
    // connection exists.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    static const CloseAtoms atoms{internAtom(x11->connection(), "WM_PROTOCOLS"),
                                  internAtom(x11->connection(), "WM_DELETE_WINDOW")};
    return &atoms;
}

} // namespace
#endif

bool isWindowManagerClose(const QByteArray& eventType, void* message, WId window)
{
#ifdef TRELMO_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || message == nullptr)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, as close requests are, so it is masked
    // off.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->format != 32 || request->window != window)
        return false;
    const CloseAtoms* atoms = closeAtoms();
    // Null atoms mean no X11 connection, and then nothing is recognised.
    return atoms && request->type == atoms->protocols && request->data.data32[0] == atoms->deleteWindow;
#else
    (void)eventType;
    (void)message;
    (void)window;
    return false;
#endif
}

} // namespace fw
