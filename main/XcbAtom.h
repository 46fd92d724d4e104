#pragma once

#if defined(QORVEX_XCB)
#include <xcb/xcb.h>

// The X atom of that name, made when the server has none yet;
// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name);
#endif
