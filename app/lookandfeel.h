#pragma once

class QApplication;

// The program's light, classic look: a fixed light palette whatever the desktop theme, and the
// Tahoma font family when it can be had.
void ApplyLookAndFeel(QApplication &app);

// The program's names for the desktop, its icon, its look, and that it goes on with every window
// hidden (in the tray, notifications coming and going).
void PrepareApplication(QApplication &app);
