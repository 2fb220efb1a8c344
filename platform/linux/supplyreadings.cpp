/*
 * Turns the texts and numbers of supply folders into readings. A battery's figures are read by
 * need: the caller's choice decides whether the capacity or the amounts come first, and the other
 * is read only when the first gives nothing, unless everything is asked for. The voltage comes
 * last, because whether it is needed depends on what was found before. A missing figure is left
 * empty and the reading goes on.
 */
#include "platform/linux/supplyreadings.h"

namespace platform {

namespace {

// The amounts when full and the design's voltages are fixed; the amounts now are not.
void readAmounts(SupplyFolder &folder, BatteryReading &battery)
{
    auto &energy = battery.energy;
    auto &charge = battery.charge;
    energy.now = folder.number("energy_now");
    // Read only in place of a missing energy figure, so a battery that gives both has its
    // charge.now left empty.
    if (!energy.now)
        charge.now = folder.number("charge_now");
    energy.full = folder.fixedNumber("energy_full");
    energy.fullDesign = folder.fixedNumber("energy_full_design");
    charge.full = folder.fixedNumber("charge_full");
    charge.fullDesign = folder.fixedNumber("charge_full_design");
    battery.voltageMinDesign = folder.fixedNumber("voltage_min_design");
    battery.voltageMaxDesign = folder.fixedNumber("voltage_max_design");
}

} // namespace

std::optional<int> percentFigure(const std::optional<std::uint64_t> &number)
{
    if (number && *number <= 100)
        return static_cast<int>(*number);
    return std::nullopt;
}

BatteryReading::Status statusOf(const std::optional<std::string> &text)
{
    using Status = BatteryReading::Status;
    if (!text)
        return Status::Unknown;
    if (*text == "Charging")
        return Status::Charging;
    if (*text == "Discharging")
        return Status::Discharging;
    if (*text == "Not charging")
        return Status::NotCharging;
    if (*text == "Full")
        return Status::Full;
    return Status::Unknown;
}

std::vector<AdapterReading> readAdapters(std::vector<SupplyFolder> &adapters)
{
    std::vector<AdapterReading> readings;
    readings.reserve(adapters.size());
    for (SupplyFolder &adapter : adapters) {
        // 2 is a USB port that supplies power as well as taking it.
        const auto online = adapter.number("online");
        // A missing figure equals neither number, so the adapter still gets its entry, as off
        // line, and the readings stay in the adapters' order.
        readings.push_back({online == 1u || online == 2u});
    }
    return readings;
}

void readCapacity(SupplyFolder &folder, BatteryReading &battery)
{
    battery.capacity = percentFigure(folder.number("capacity"));
}

BatteryReading readBattery(SupplyFolder &folder, BatteryFigures figures)
{
    BatteryReading battery;
    battery.status = statusOf(folder.text("status"));
    switch (figures) {
    case BatteryFigures::Charge:
        readCapacity(folder, battery);
        if (!battery.capacity)
            readAmounts(folder, battery);
        break;
    case BatteryFigures::Weight:
        readAmounts(folder, battery);
        if (!battery.energy.now && !battery.charge.now)
            readCapacity(folder, battery);
        break;
    case BatteryFigures::Everything:
        readCapacity(folder, battery);
        readAmounts(folder, battery);
        // A missing level compares unequal, so levelFull is false then.
        battery.levelFull = folder.text("capacity_level") == "Full";
        battery.chargeEndThreshold = percentFigure(folder.number("charge_control_end_threshold"));
        break;
    }
    // The voltage moves with the charge; for the charge and the weight it is needed only where
    // the energy figures alone do not tell.
    const auto &energy = battery.energy;
    // For Charge with a capacity of 80 no amounts were read, so the voltage is not either; without
    // a capacity, energy_now and energy_full together still spare it, and either one missing makes
    // it read.
    const bool amountsRead = figures != BatteryFigures::Charge || !battery.capacity;
    if (figures == BatteryFigures::Everything || (amountsRead && !(energy.now && energy.full)))
        battery.voltageNow = folder.number("voltage_now");
    return battery;
}

} // namespace platform
