#include "WindowShell.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(BRIMWELL_HAVE_XCB)
#include "XcbAtom.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#endif

namespace platform {

#if defined(BRIMWELL_HAVE_XCB)
namespace {
// The program's X11 connection for a request about a shown window; null when
// the window is not shown or the desktop is no X11 one.
xcb_connection_t *shownWindowConnection(const QWidget *window)
{
    if (!window || !window->isVisible())
        return nullptr;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
} // namespace
#endif

void setSkipTaskbar(QWidget *window, bool skip)
{
#if defined(BRIMWELL_HAVE_XCB)
    xcb_connection_t *c = shownWindowConnection(window);
    if (!c)
        return;
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    const xcb_atom_t skipState = internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipState == XCB_ATOM_NONE)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return;
    // A state change request to the window manager (extended window manager
    // hints): action 1 adds the state, 0 removes it; the source 1 is an
    // ordinary application.
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(window->winId());
    ev.type = state;
    ev.data.data32[0] = skip ? 1 : 0;
    ev.data.data32[1] = skipState;
    ev.data.data32[2] = 0;
    ev.data.data32[3] = 1;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
#else
    Q_UNUSED(window);
    Q_UNUSED(skip);
#endif
}

void setDialogFunctions(QWidget *window, bool movable)
{
#if defined(BRIMWELL_HAVE_XCB)
    xcb_connection_t *c = shownWindowConnection(window);
    if (!c)
        return;
    const xcb_atom_t hints = internAtom(c, "_MOTIF_WM_HINTS");
    if (hints == XCB_ATOM_NONE)
        return;
    // Motif window manager hints: flags (functions and decorations given),
    // functions (at most moving: no resize, minimise, maximise or close),
    // decorations (border and title), input mode, status.
    const std::uint32_t value[5] = {1u | 2u, movable ? 4u : 0u, 2u | 8u, 0u, 0u};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), hints, hints, 32, 5,
                        value);
    xcb_flush(c);
#else
    Q_UNUSED(window);
    Q_UNUSED(movable);
#endif
}

} // namespace platform
