#pragma once

#include "insight/batteryfigures.h"

#include <QString>

#include <array>

// The rows of the readings table, top to bottom, and the translated texts they show.
enum class Reading {
    Charge,
    State,
    TimeRemaining,
    PowerDraw,
    EnergyNow,
    EnergyFull,
    EnergyDesign,
    Health,
    ChargeLimit,
    Technology,
    Manufacturer,
    Model,
};

inline constexpr std::array AllReadings{
    Reading::Charge,      Reading::State,      Reading::TimeRemaining, Reading::PowerDraw,
    Reading::EnergyNow,   Reading::EnergyFull, Reading::EnergyDesign,  Reading::Health,
    Reading::ChargeLimit, Reading::Technology, Reading::Manufacturer,  Reading::Model,
};

// The row's title: "Charge".
QString ReadingTitle(Reading reading);

// What the row shows of figures: "85 %", "2 h 10 min left"; "Unknown" for a figure not known.
QString ReadingText(Reading reading, const BatteryFigures &figures);
