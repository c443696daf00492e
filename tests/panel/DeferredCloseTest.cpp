// The window manager's close while a box is up waits for the box: once the box is answered the
// panel closes, and a connected panel switches emission off first. Qt drops such a close while
// a box blocks the window, which only a real X server shows, so this runs on Xvfb; the close
// request is sent as a window manager sends it (a WM_DELETE_WINDOW client message).
#include "fw/testing/VirtualClock.h"
#include "fw/widgets/QtMessageBoxes.h"
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"
#include "support/PseudoTerminal.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using testing_support::waitFor;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// What a window manager does when the operator clicks the title bar's close button.
bool askWindowToClose(WId window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_client_message_event_t request = {};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = static_cast<xcb_window_t>(window);
    request.type = internAtom(connection, "WM_PROTOCOLS");
    request.data.data32[0] = internAtom(connection, "WM_DELETE_WINDOW");
    request.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, request.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&request));
    // Wait for a reply before hanging up: the server closes a client as soon as it sees the
    // hang-up and drops the requests it has not read by then (seen: the close never arrived).
    // The reply comes only after the request above has been handled.
    xcb_get_input_focus_reply_t* synced =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool sent = synced != nullptr;
    std::free(synced);
    xcb_disconnect(connection);
    return sent;
}

TEST(DeferredClose, AWindowManagerCloseWhileABoxIsUpClosesThePanelOnceTheBoxIsAnswered)
{
    testing_support::PseudoTerminal pty;
    ASSERT_TRUE(pty.isOpen());
    qputenv("TRELMO_COM1", QByteArray::fromStdString(pty.path()));
    fw::VirtualClock clock;
    fw::QtMessageBoxes boxes;
    panel::CTrelmoDlg dlg(clock, boxes);
    dlg.create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    qobject_cast<QAbstractButton*>(dlg.item(IDC_CONNECT))->click();
    ASSERT_EQ(dlg.m_bPortOpen, 1);

    // While the box is up: the close request, then (once the panel has taken note of it, or
    // after two seconds) the operator answers the box.
    enum class Step
    {
        WaitForBox,
        WaitForNote,
        Answered
    } step = Step::WaitForBox;
    bool visibleWhileBoxUp = false;
    QElapsedTimer sinceRequest;
    QTimer operatorSide;
    QObject::connect(&operatorSide, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (step == Step::WaitForBox && box && box->isVisible()) {
            ASSERT_TRUE(askWindowToClose(dlg.winId()));
            sinceRequest.start();
            step = Step::WaitForNote;
        } else if (step == Step::WaitForNote && box &&
                   (dlg.isCloseDeferred() || sinceRequest.elapsed() > 2000)) {
            visibleWhileBoxUp = dlg.isVisible();
            box->button(QMessageBox::Ok)->click();
            step = Step::Answered;
        }
    });
    operatorSide.start(5);
    dlg.messageBox(QStringLiteral("Alarm cleared."), fw::BoxButtons::Ok, fw::BoxIcon::Information);
    operatorSide.stop();

    ASSERT_EQ(step, Step::Answered);
    EXPECT_TRUE(visibleWhileBoxUp) << "the panel closed under the box";
    EXPECT_TRUE(waitFor([&] { return !dlg.isVisible(); }, std::chrono::seconds(5)))
        << "the close was dropped, not deferred";
    EXPECT_EQ(dlg.m_bConnected, 0);
    std::string line;
    EXPECT_TRUE(waitFor(
        [&] {
            line += pty.takeReceived();
            return line.find("$30;0*") != std::string::npos;
        },
        std::chrono::seconds(5)))
        << line;
    qunsetenv("TRELMO_COM1");
}

} // namespace
