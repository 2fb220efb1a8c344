#pragma once

#include "platform/powerstatus.h"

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
        double now = 0;
        double full = 0;
    };

    Status status = Status::Unknown;
    std::optional<quint8> capacity; // 0 to 100, only when the kernel's figure is sound
    std::optional<Amount> energy;
    std::optional<Amount> charge;
};

// The supplies of one reading that tell about the machine's power.
struct PowerSupplies
{
    std::vector<AdapterReading> adapters;
    std::vector<BatteryReading> batteries;
};

// Adapters tell the mains state; without any, the batteries' status does. Several batteries give
// one charge figure weighted by what each holds.
PowerStatus summarize(const PowerSupplies &supplies);

} // namespace platform
