/*
 * Interns an X atom with a blocking round trip (only_if_exists 0, so the server creates it). The
 * reply is allocated by xcb and freed here once its atom is copied out.
 */
#include "main/XcbAtom.h"

#if defined(QORVEX_XCB)
#include <cstdlib>
#include <cstring>

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
#endif
