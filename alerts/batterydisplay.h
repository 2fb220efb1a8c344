#pragma once

#include "platform/powerstatus.h"

#include <QString>

// What the main window shows of one reading.
struct BatteryDisplay
{
    enum class Tone { Black, Green, Red };
    enum class State { Unknown, Charging, Discharging, FullyCharged };

    bool hasBattery = true; // false: "AC Power", gauge background RGB(0,128,255), the flash picture
    int gaugeProgress = 0;
    QString percentText;
    QString statusText;
    Tone statusTone = Tone::Black;
    State state = State::Unknown; // what statusText says, for other places that tell it

    friend bool operator==(const BatteryDisplay &, const BatteryDisplay &) = default;
};

// The display of a reading: the charge, or "?" where it is unknown; "Fully Charged" on mains at
// 100 %, "Charging" on mains while the battery takes charge, else "Discharging"; "AC Power" with
// no battery; and "?" for a reading that told nothing.
BatteryDisplay DisplayOf(const platform::PowerStatus &status);
