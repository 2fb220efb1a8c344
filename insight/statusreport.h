#pragma once

#include "batteryfigures.h"

#include <QByteArray>
#include <QString>

// The report for terminals and status bars (`ampelora --status`), in two forms that stay the
// same across versions:
// - text: a line for the system, then one per battery, "BAT0: 64 %, discharging, 2 h 10 min
//   left, 9.1 W, health 90 % (120 cycles), charge limit 80 %", then one per peripheral,
//   "hidpp_battery_0: MX Master 3, level low, discharging", leaving out what is unknown. A line
//   longer than a terminal's 80 columns goes on, after its comma, on the next line indented by
//   two spaces; each control character of a name shows as U+FFFD
//   (platform/controlcharacters.h), and a name too long for a line is shortened in its middle;
// - JSON: {"system": {...}, "batteries": [{...}, ...], "devices": [{...}, ...]}, each battery
//   entry with name, percent, state, energy_now_wh, energy_full_wh, energy_full_design_wh,
//   power_w, seconds_to_empty, seconds_to_full, health_percent, cycle_count,
//   charge_limit_percent, held_at_limit, technology, manufacturer and model, each device entry
//   with name, model, percent, level ("critical", "low", "normal", "high", "full") and state;
//   null for what is unknown.
QString StatusText(const InsightReport &report);
QByteArray StatusJson(const InsightReport &report);
