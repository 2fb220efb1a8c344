#pragma once

#include "batterydisplay.h"

#include <QString>

// The tray icon's tip for a reading, on one line: "Ampelora — 80 %, charging", in the user's
// language. product: the program's name.
QString TrayToolTip(const QString &product, const BatteryDisplay &display);
