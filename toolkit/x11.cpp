// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <cstring>

namespace tk::x11 {

#if QT_CONFIG(xcb)
namespace {

// The connection of Qt's xcb platform; the offscreen platform gives the same interface, without one.
xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return x11->connection();
}

xcb_window_t Root(xcb_connection_t* connection) {
    // Only the setup's first screen is used; its root window receives the state message and holds
    // the active-window property.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t Intern(xcb_connection_t* connection, const char* name) {
    // One blocking round trip; with only_if_exists 0 the server creates the atom if it is unknown,
    // and a failed request gives no reply, read as XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // The reply belongs to the caller and is freed with free, which also takes the null reply.
    std::free(reply);
    return atom;
}

} // namespace
#endif

void Unshade(QWindow* window) {
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = Connection();
    if (!connection || !window)
        return;
    // Asked of the server once: a round trip each time would lie on every showing of a window.
    static const xcb_atom_t state = Intern(connection, "_NET_WM_STATE");
    static const xcb_atom_t shaded = Intern(connection, "_NET_WM_STATE_SHADED");
    const xcb_window_t root = Root(connection);
    // Without either atom or a root window there is nowhere to address the request, so nothing is
    // sent.
    if (state == xcb_atom_t(XCB_ATOM_NONE) || shaded == xcb_atom_t(XCB_ATOM_NONE) || root == XCB_WINDOW_NONE)
        return;
    // Zero-initialised, so data32[2], the second property of an EWMH state change, and data32[4]
    // stay 0.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    // winId creates the native window if it has none yet.
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = state;
    event.data.data32[0] = 0; // _NET_WM_STATE_REMOVE
    event.data.data32[1] = shaded;
    event.data.data32[3] = 1; // from an application
    // Sent to the root with the substructure masks, where the window manager listens, rather than
    // to the window itself.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // No reply follows that would flush the request, so it is flushed here.
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

bool ActiveWindowElsewhere() {
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = Connection();
    if (!connection)
        return false;
    static const xcb_atom_t property = Intern(connection, "_NET_ACTIVE_WINDOW");
    const xcb_window_t root = Root(connection);
    xcb_window_t active = XCB_WINDOW_NONE;
    if (property != xcb_atom_t(XCB_ATOM_NONE) && root != XCB_WINDOW_NONE) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
        // A property that is empty or of another type has too short a value and leaves active at
        // none, which answers false.
        if (reply && xcb_get_property_value_length(reply) >= int(sizeof(xcb_window_t)))
            active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
    }
    if (active == XCB_WINDOW_NONE)
        return false;
    // Windows without a native handle are skipped, since winId would create one for them.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->handle() && static_cast<xcb_window_t>(window->winId()) == active)
            return false;
    // The window manager's active window matches none of this program's top-level windows.
    return true;
#else
    return false;
#endif
}

} // namespace tk::x11
