#pragma once

#include "platform/batterydetails.h"

#include <QtGlobal>

#include <optional>

// One minute's entry of the charge history: when, the system's charge, its state and its draw.
struct ChargeSample
{
    qint64 time = 0; // seconds since the epoch, UTC
    std::optional<int> percent;
    platform::BatteryDetails::State state = platform::BatteryDetails::State::Unknown;
    std::optional<double> powerW;

    friend bool operator==(const ChargeSample &, const ChargeSample &) = default;
};
