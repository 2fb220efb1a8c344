#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace platform {

// Moves a shown, frameless top-level window, by its native id, so that its top-left corner is at
// (x, y) in the display's pixels, with the least the display needs for one frame of an animation:
// on X11 one configure request, where Qt would send the window's size hints with every move and
// get them back as an event. False where there is no such way (another windowing system, no
// native window); the caller then moves the window through Qt.
bool moveNativeWindow(quintptr window, int x, int y);

// The native window that a native event of Qt's (as a native event filter is given it) tells has
// moved or changed its size; nothing for any other event.
std::optional<quintptr> movedNativeWindow(const QByteArray &eventType, void *message);

} // namespace platform
