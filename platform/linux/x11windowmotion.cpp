#include "platform/windowmotion.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace platform {

bool moveNativeWindow(quintptr window, int x, int y)
{
    // Only on Qt's own X11 platform: others (offscreen among them) may answer for X11 too.
    if (!qGuiApp || QGuiApplication::platformName() != u"xcb"_qs || window == 0)
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // Coordinates travel as 32-bit words, negative ones in two's complement.
    const quint32 values[] = {quint32(qint32(x)), quint32(qint32(y))};
    xcb_configure_window(connection, xcb_window_t(window),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    // Sent now, not once the event loop next flushes: the frame is shown on this tick.
    xcb_flush(connection);
    return true;
}

std::optional<quintptr> movedNativeWindow(const QByteArray &eventType, void *message)
{
    if (eventType != "xcb_generic_event_t")
        return std::nullopt;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client, as a window manager sends this one.
    if ((event->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY)
        return std::nullopt;
    return reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window;
}

} // namespace platform
