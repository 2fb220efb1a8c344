#pragma once

#include "platform/powerstatus.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// An external power source (mains, USB, wireless charger) as the kernel reports it.
struct AdapterReading
{
    bool online = false;
};

// A battery that powers the machine (not a peripheral's, not a UPS).
struct BatteryReading
{
    enum class Status { Unknown, Charging, Discharging, NotCharging, Full };

    // What is stored and what is stored when full, in one unit (µWh or µAh); full is above 0.
    struct Amount
    {
        std::uint64_t now = 0;
        std::uint64_t full = 0;
    };
    using AmountField = std::optional<Amount> BatteryReading::*;

    Status status = Status::Unknown;
    std::optional<int> capacity; // 0 to 100, only when the kernel's figure is sound
    std::optional<Amount> energy;
    std::optional<Amount> charge;
};

// The supplies of one reading that tell about the machine's power.
struct PowerSupplies
{
    std::vector<AdapterReading> adapters;
    std::vector<BatteryReading> batteries;
};

// The battery's charge by its own figures: the kernel's capacity, else what its amounts tell.
std::optional<int> ownPercent(const BatteryReading &battery);

// The amount that every one of the batteries reports, energy before charge; several batteries
// are weighed by it. None when they have no unit in common.
std::optional<BatteryReading::AmountField>
sharedAmount(const std::vector<BatteryReading> &batteries);

// Adapters tell the power source; without any, the batteries' status does. Several batteries give
// one charge figure weighted by what each holds, or else the mean of their own figures.
PowerStatus summarize(const PowerSupplies &supplies);

} // namespace platform
