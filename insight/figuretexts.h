#pragma once

#include "batteryfigures.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The figures as words, in the user's language: what the tray tip, the details window and the
// status line share.

// "2 h 10 min", "45 min", "less than 1 min".
QString DurationText(qint64 seconds);
// "2 h 10 min left", "40 min until full"; empty when neither time is known.
QString TimeRemainingText(const BatteryFigures &figures);
// "charging", "discharging", "fully charged", "not charging", "held at the charge limit",
// "state unknown".
QString StateText(const BatteryFigures &figures);
// "(120 cycles)"
QString CycleCountText(int cycles);
// "9.1 W", "45.0 Wh": one decimal.
QString WattsText(double watts);
QString WattHoursText(double wattHours);
