#pragma once

#include "platform/batterydetails.h"
#include "platform/powerstatus.h"

#include <cstdint>
#include <optional>
#include <vector>

// What the figures of the kernel's power supplies tell, whichever of them a driver writes: one
// rule for a battery's charge, its energies and its state, and one for the machine's charge, so
// that the alerts, the insight and the status line agree.
namespace platform {

// An external power source (mains, USB, wireless charger) as the kernel reports it.
struct AdapterReading
{
    bool online = false;
};

// A battery's figures as its driver writes them, in the kernel's units; absent where it writes
// none, or none that is a plain number.
struct BatteryReading
{
    enum class Status { Unknown, Charging, Discharging, NotCharging, Full };

    // Drivers count in energy (µWh) or in charge (µAh), and some mix the two.
    struct Amounts
    {
        std::optional<std::uint64_t> now;
        std::optional<std::uint64_t> full;
        std::optional<std::uint64_t> fullDesign;
    };

    Status status = Status::Unknown;
    bool levelFull = false;      // capacity_level says "Full"
    std::optional<int> capacity; // 0 to 100, only when the kernel's figure is one
    Amounts energy;
    Amounts charge;
    // µV; what turns a charge into energy.
    std::optional<std::uint64_t> voltageNow;
    std::optional<std::uint64_t> voltageMinDesign;
    std::optional<std::uint64_t> voltageMaxDesign;
    std::optional<int> chargeEndThreshold; // %
};

// The supplies of one reading that tell about the machine's power.
struct PowerSupplies
{
    std::vector<AdapterReading> adapters;
    std::vector<BatteryReading> batteries;
};

// A battery's energies in watt-hours; absent where its figures give none that can be true.
struct BatteryEnergy
{
    std::optional<double> nowWh;
    std::optional<double> fullWh;
    std::optional<double> fullDesignWh;
};

// The voltage that turns the battery's charge into energy, in volts: the voltage now, else the
// design's minimum, else its maximum.
std::optional<double> conversionVolts(const BatteryReading &battery);

// The battery's voltage now in volts, where it is one a battery can have.
std::optional<double> voltsNow(const BatteryReading &battery);

// The battery's charge, 0 to 100: the kernel's capacity, else now against full in one family,
// else across the families through the voltage.
std::optional<int> chargePercent(const BatteryReading &battery);

// The battery's energies: energy figures, else charge ones times the voltage; the energy now
// else from the capacity and the energy when full.
BatteryEnergy energyOf(const BatteryReading &battery);

// The battery's state as a user sees it, at the given charge: a full battery that its driver
// calls "Not charging" is full; one the driver cannot tell is discharging when nothing else
// can power the machine, and held at the firmware's charge limit when on mains at or above it.
BatteryDetails::State stateOf(const BatteryReading &battery, std::optional<int> percent,
                              const std::vector<AdapterReading> &adapters);

// The machine's charge: a lone battery's own; several weighted by energy when every one's is
// known (or, short of a voltage, by one family's amounts that all of them write), else the mean
// of those that tell their charge.
std::optional<int> systemPercent(const std::vector<BatteryReading> &batteries);
// Whether several batteries' charge is weighted by what they hold, as opposed to the mean for
// which each one's capacity counts.
bool weighedByAmounts(const std::vector<BatteryReading> &batteries);

// Adapters tell the power source; without any, the batteries' status does.
PowerStatus summarize(const PowerSupplies &supplies);

} // namespace platform
