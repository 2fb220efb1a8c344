#pragma once

#include <QString>

// What the main window shows of one reading.
struct BatteryDisplay
{
    enum class Tone { Black, Green, Red };

    bool hasBattery = true; // false: "AC Power", gauge background RGB(0,128,255), the flash picture
    int gaugeProgress = 0;
    QString percentText;
    QString statusText;
    Tone statusTone = Tone::Black;

    friend bool operator==(const BatteryDisplay &, const BatteryDisplay &) = default;
};
