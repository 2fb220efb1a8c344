#pragma once

#include "batteryfigures.h"

#include <QByteArray>
#include <QString>

// The report for terminals and status bars (`ampelora --status`), in two forms that stay the
// same across versions:
// - text: one line for the system, then one per battery, "BAT0: 64 %, discharging, 2 h 10 min
//   left, 9.1 W, health 90 % (120 cycles), charge limit 80 %", leaving out what is unknown, and
//   each control character of a name shown as U+FFFD (platform/controlcharacters.h);
// - JSON: {"system": {...}, "batteries": [{...}, ...]}, each entry with name, percent, state,
//   energy_now_wh, energy_full_wh, energy_full_design_wh, power_w, seconds_to_empty,
//   seconds_to_full, health_percent, cycle_count, charge_limit_percent, held_at_limit,
//   technology, manufacturer and model; null for what is unknown.
QString StatusText(const InsightReport &report);
QByteArray StatusJson(const InsightReport &report);
