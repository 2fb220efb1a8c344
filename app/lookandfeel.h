#pragma once

class QApplication;

// The program's light, classic look: a fixed light palette whatever the desktop theme, and the
// Tahoma font family when it can be had.
void ApplyLookAndFeel(QApplication &app);
