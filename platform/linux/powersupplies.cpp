#include "platform/linux/powersupplies.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Status = BatteryReading::Status;
using State = BatteryDetails::State;

// Ceilings far above any battery a computer runs on: a larger figure is a driver's garbage (an
// unset register, a wrapped sign), not a reading.
constexpr double MaxWattHours = 10'000;
constexpr double MaxAmpHours = 1'000;
constexpr double MaxVolts = 1'000;

constexpr double Micro = 1e6;

// Amounts come from the kernel as they are: a figure above full, however far, reads as full.
// Doubles hold sums of several batteries' 64-bit figures without wrapping.
int percentOf(double now, double full)
{
    // full must be above 0, as Amount requires. The cap comes before the cast, so the int stays in
    // range: 120 of 100 gives 100, and 37 of 80 (46.25) gives 46.
    return static_cast<int>(std::lround(std::min(now * 100 / full, 100.0)));
}

std::optional<double> asDouble(std::optional<std::uint64_t> micro)
{
    if (!micro)
        return std::nullopt;
    return static_cast<double>(*micro);
}

// A full amount or a voltage of zero cannot be true.
std::optional<double> aboveZero(std::optional<double> value)
{
    return value > 0.0 ? value : std::nullopt;
}

std::optional<double> units(std::optional<std::uint64_t> micro, double ceiling)
{
    const auto value = asDouble(micro);
    if (!value || *value / Micro > ceiling)
        return std::nullopt;
    return *value / Micro;
}

// One amount as energy in Wh: the energy figure, else the charge figure at the voltage.
std::optional<double> wattHours(std::optional<std::uint64_t> energy,
                                std::optional<std::uint64_t> charge, std::optional<double> volts)
{
    if (const auto wh = units(energy, MaxWattHours))
        return wh;
    const auto ah = units(charge, MaxAmpHours);
    if (!ah || !volts)
        return std::nullopt;
    return *ah * *volts;
}

bool onMains(const std::vector<AdapterReading> &adapters)
{
    return std::ranges::any_of(adapters, &AdapterReading::online);
}

bool anyHas(const std::vector<BatteryReading> &batteries, Status status)
{
    return std::ranges::find(batteries, status, &BatteryReading::status) != batteries.end();
}

PowerSource sourceOf(const PowerSupplies &supplies)
{
    const auto &adapters = supplies.adapters;
    if (!adapters.empty())
        return onMains(adapters) ? PowerSource::Mains : PowerSource::Battery;
    // A battery of two may idle ("Not charging") while the other discharges: only Charging
    // outweighs Discharging.
    const auto &batteries = supplies.batteries;
    if (anyHas(batteries, Status::Charging))
        return PowerSource::Mains;
    if (anyHas(batteries, Status::Discharging))
        return PowerSource::Battery;
    if (anyHas(batteries, Status::Full) || anyHas(batteries, Status::NotCharging))
        return PowerSource::Mains;
    return PowerSource::Unknown;
}

std::optional<int> meanPercent(const std::vector<BatteryReading> &batteries)
{
    int sum = 0;
    int count = 0;
    for (const BatteryReading &battery : batteries) {
        if (const auto percent = chargePercent(battery)) {
            sum += *percent;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return (sum + count / 2) / count;
}

// Weighted by energy in Wh, when every battery's is known.
std::optional<int> energyWeighted(const std::vector<BatteryReading> &batteries)
{
    double now = 0;
    double full = 0;
    for (const BatteryReading &battery : batteries) {
        const BatteryEnergy energy = energyOf(battery);
        if (!energy.nowWh || !energy.fullWh)
            return std::nullopt;
        now += *energy.nowWh;
        full += *energy.fullWh;
    }
    return percentOf(now, full);
}

// Weighted by one family's amounts as the drivers write them, when every battery writes that
// family and a voltage is missing to make energy of it: charges of equal voltage weigh alike.
std::optional<int> amountWeighted(const std::vector<BatteryReading> &batteries)
{
    for (const auto family : {&BatteryReading::energy, &BatteryReading::charge}) {
        double now = 0;
        double full = 0;
        const bool everyOne = std::ranges::all_of(batteries, [&](const BatteryReading &battery) {
            const auto &amounts = battery.*family;
            if (!amounts.now || !amounts.full || *amounts.full == 0)
                return false;
            now += static_cast<double>(*amounts.now);
            full += static_cast<double>(*amounts.full);
            return true;
        });
        if (everyOne)
            return percentOf(now, full);
    }
    return std::nullopt;
}

std::optional<int> weightedPercent(const std::vector<BatteryReading> &batteries)
{
    if (batteries.empty())
        return std::nullopt;
    if (const auto percent = energyWeighted(batteries))
        return percent;
    return amountWeighted(batteries);
}

} // namespace

std::optional<double> voltsNow(const BatteryReading &battery)
{
    return aboveZero(units(battery.voltageNow, MaxVolts));
}

std::optional<double> conversionVolts(const BatteryReading &battery)
{
    for (const auto micro :
         {battery.voltageNow, battery.voltageMinDesign, battery.voltageMaxDesign}) {
        if (const auto volts = aboveZero(units(micro, MaxVolts)))
            return volts;
    }
    return std::nullopt;
}

std::optional<int> chargePercent(const BatteryReading &battery)
{
    if (battery.capacity)
        return battery.capacity;
    const auto &energy = battery.energy;
    const auto &charge = battery.charge;
    for (const auto *family : {&energy, &charge}) {
        const auto full = aboveZero(asDouble(family->full));
        if (family->now && full)
            return percentOf(static_cast<double>(*family->now), *full);
    }
    // Across the families, in Wh: the charge turned into energy.
    const auto volts = conversionVolts(battery);
    const auto energyNow = units(energy.now, MaxWattHours);
    const auto chargeFull = aboveZero(wattHours({}, charge.full, volts));
    if (energyNow && chargeFull)
        return percentOf(*energyNow, *chargeFull);
    const auto chargeNow = wattHours({}, charge.now, volts);
    const auto energyFull = aboveZero(units(energy.full, MaxWattHours));
    if (chargeNow && energyFull)
        return percentOf(*chargeNow, *energyFull);
    return std::nullopt;
}

BatteryEnergy energyOf(const BatteryReading &battery)
{
    const auto volts = conversionVolts(battery);
    const auto &energy = battery.energy;
    const auto &charge = battery.charge;
    BatteryEnergy result;
    result.nowWh = wattHours(energy.now, charge.now, volts);
    result.fullWh = aboveZero(wattHours(energy.full, charge.full, volts));
    result.fullDesignWh = aboveZero(wattHours(energy.fullDesign, charge.fullDesign, volts));
    if (!result.nowWh && battery.capacity && result.fullWh)
        result.nowWh = *result.fullWh * *battery.capacity / 100;
    return result;
}

State stateOf(const BatteryReading &battery, std::optional<int> percent,
              const std::vector<AdapterReading> &adapters)
{
    switch (battery.status) {
    case Status::Charging:
        return State::Charging;
    case Status::Discharging:
        return State::Discharging;
    case Status::Full:
        return State::Full;
    case Status::NotCharging:
        return percent == 100 || battery.levelFull ? State::Full : State::NotCharging;
    case Status::Unknown:
        break;
    }
    if (!percent)
        return State::Unknown;
    if (!onMains(adapters))
        return State::Discharging;
    const auto limit = battery.chargeEndThreshold;
    if (limit && *limit > 0 && *limit < 100 && *percent >= *limit)
        return State::NotCharging;
    return State::Unknown;
}

bool weighedByAmounts(const std::vector<BatteryReading> &batteries)
{
    return batteries.size() > 1 && weightedPercent(batteries);
}

std::optional<int> systemPercent(const std::vector<BatteryReading> &batteries)
{
    if (batteries.size() == 1)
        return chargePercent(batteries.front());
    if (const auto weighted = weightedPercent(batteries))
        return weighted;
    return meanPercent(batteries);
}

PowerStatus summarize(const PowerSupplies &supplies)
{
    const auto &batteries = supplies.batteries;
    return {sourceOf(supplies), !batteries.empty(), anyHas(batteries, Status::Charging),
            systemPercent(batteries)};
}

} // namespace platform
