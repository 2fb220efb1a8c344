#pragma once

#include "platform/batterydetails.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// What the program tells of one battery, or of all of them together ("system"): the readings,
// and what it works out from them. Unknown figures are absent.
struct BatteryFigures
{
    using State = platform::BatteryDetails::State;

    QString name; // the supply's folder name; "system" for the whole
    State state = State::Unknown;
    // Not charging because the firmware's charge limit holds it there: not a fault.
    bool heldAtLimit = false;
    std::optional<int> percent;
    std::optional<double> energyNowWh;
    std::optional<double> energyFullWh;
    std::optional<double> energyFullDesignWh;
    std::optional<double> powerW;
    std::optional<qint64> secondsToEmpty; // while discharging
    std::optional<qint64> secondsToFull;  // while charging: to full, or to the charge limit
    std::optional<int> healthPercent;     // energy full / energy full design
    std::optional<int> cycleCount;
    std::optional<int> chargeLimitPercent; // the firmware's end threshold
    QString technology;
    QString manufacturer;
    QString model;

    friend bool operator==(const BatteryFigures &, const BatteryFigures &) = default;
};

// The whole report at one moment: the system's figures first, then each battery's, then the
// peripherals' batteries as they are read.
struct InsightReport
{
    BatteryFigures system;
    std::vector<BatteryFigures> batteries;
    std::vector<platform::DeviceDetails> devices;

    friend bool operator==(const InsightReport &, const InsightReport &) = default;
};

// The figures that a reading tells by itself: each battery's, and the system's worked out from
// them. The time remaining is left to the estimate.
InsightReport FiguresOf(const platform::PowerDetails &details);
