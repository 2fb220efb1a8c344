#pragma once

class QWidget;

// The opening and closing of a popup window: its visible part grows from the window's centre to
// the whole window, or shrinks back to the centre. Only what is shown is clipped; the window
// keeps its place and size, so its contents never move. Runs on Qt's animation timer.

// Shows window, growing from its centre over durationMs.
void ExpandFromCentre(QWidget *window, int durationMs);

// Shrinks window's visible part to its centre over durationMs, then hides it.
void CollapseToCentre(QWidget *window, int durationMs);
