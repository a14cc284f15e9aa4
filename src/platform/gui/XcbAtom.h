#pragma once
// Looking up an X11 atom by its name, for the parts of the platform layer that
// talk to an X11 window manager or notification area directly.

#if defined(BRIMWELL_HAVE_XCB)

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {

// The atom named `name`, made if the server has none yet; XCB_ATOM_NONE when
// the server gives no answer.
inline xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    const auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace platform

#endif
