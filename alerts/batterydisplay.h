#pragma once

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
