#pragma once

#include <QtGlobal>

namespace platform {

// Moves a shown, frameless top-level window, by its native id, so that its top-left corner is at
// (x, y) in the display's pixels, with the least the display needs for one frame of an animation:
// on X11 one configure request, where Qt would send the window's size hints with every move and
// get them back as an event. False where there is no such way (another windowing system, no
// native window); the caller then moves the window through Qt.
bool moveNativeWindow(quintptr window, int x, int y);

// Stops (hear false) or resumes the display's reports to this program of a shown window's moves,
// so that the frames of a slide bring nothing back: on X11 its structure events, which also tell
// of its mapping and unmapping, and so are only to be stopped while the window stays shown.
// False where there is no such way.
bool hearWindowMoves(quintptr window, bool hear);

// Whether the display shows a window's opacity now: on X11 only while a compositing manager runs,
// on Wayland never, since no client can set it there.
bool displayShowsOpacity();

} // namespace platform
