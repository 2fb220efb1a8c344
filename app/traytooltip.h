#pragma once

#include "alerts/batterydisplay.h"

#include <QString>

// The tray icon's tip for a reading, on one line: "Ampelora — 80 %, charging", in the user's
// language; what the battery insight tells, when it tells something, in place of the state:
// "Ampelora — 64 %, 2 h 10 min left". product: the program's name.
QString TrayToolTip(const QString &product, const BatteryDisplay &display,
                    const QString &insight = {});
