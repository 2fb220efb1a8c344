#include "platform/windowmotion.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace platform {

namespace {

// Qt's connection to the X server; null on any other platform, offscreen among them, which may
// answer for X11 too.
xcb_connection_t *x11Connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != u"xcb"_qs)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// The screen Qt shows its windows on: the number after the display's, as in ":0.1"; 0 by default.
int defaultScreen()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype dot = display.lastIndexOf(u'.');
    bool isNumber = false;
    const int screen = dot > display.lastIndexOf(u':') ? display.mid(dot + 1).toInt(&isNumber) : 0;
    return isNumber ? screen : 0;
}

} // namespace

bool moveNativeWindow(quintptr window, int x, int y)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || window == 0)
        return false;
    // Coordinates travel as 32-bit words, negative ones in two's complement.
    const quint32 values[] = {quint32(qint32(x)), quint32(qint32(y))};
    xcb_configure_window(connection, xcb_window_t(window),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    // Sent now, not once the event loop next flushes: the frame is shown on this tick.
    xcb_flush(connection);
    return true;
}

bool hearWindowMoves(quintptr window, bool hear)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || window == 0)
        return false;
    // The rest of the mask is Qt's, so it is read rather than assumed.
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, xcb_window_t(window)), nullptr));
    if (!attributes)
        return false;
    const quint32 mask = hear ? attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY
                              : attributes->your_event_mask & ~XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, xcb_window_t(window), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    return true;
}

bool displayShowsOpacity()
{
    if (QGuiApplication::platformName().startsWith(u"wayland"_qs))
        return false;
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return true;
    // A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs; the name is
    // asked for once, its owner on every call, since one may start or stop at any time.
    static const xcb_atom_t selection = [connection] {
        const std::string name = "_NET_WM_CM_S" + std::to_string(defaultScreen());
        const ReplyPointer<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.data()),
            nullptr));
        return atom ? atom->atom : xcb_atom_t(XCB_NONE);
    }();
    if (selection == XCB_NONE)
        return true;
    const ReplyPointer<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    return !owner || owner->owner != XCB_NONE;
}

} // namespace platform
