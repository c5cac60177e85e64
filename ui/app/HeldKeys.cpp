/*
 * Uses the X connection Qt already holds to switch on detectable auto-repeat for this client
 * alone; without an X11 connection it returns false.
 */
#include "ui/app/HeldKeys.h"

#include <QGuiApplication>

// xkb.h names a field `explicit`, which C++ keeps for itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wkeyword-macro"
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#pragma GCC diagnostic pop

#include <cstdlib>

namespace {

xcb_connection_t *xConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

bool reportHeldKeysAsPressesOnly()
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return false;
    // XKB requests are valid only after this handshake. Its reply is not examined, but must be
    // freed.
    std::free(xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr));
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_xkb_per_client_flags_reply_t *reply = xcb_xkb_per_client_flags_reply(
        connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr);
    // The reply carries the flags now in force; a null reply, meaning the request failed, counts
    // as not agreed.
    const bool on = reply && (reply->value & flag);
    std::free(reply);
    return on;
}
