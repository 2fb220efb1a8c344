#include "platform/linux/powersupplies.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Status = BatteryReading::Status;
using Amount = BatteryReading::Amount;

// Amounts come from the kernel as they are: a figure above full, however far, reads as full.
// Doubles hold sums of several batteries' 64-bit figures without wrapping.
int percentOf(double now, double full)
{
    return static_cast<int>(std::lround(std::min(now * 100 / full, 100.0)));
}

bool anyHas(const std::vector<BatteryReading> &batteries, Status status)
{
    return std::ranges::find(batteries, status, &BatteryReading::status) != batteries.end();
}

PowerSource sourceOf(const PowerSupplies &supplies)
{
    const auto &adapters = supplies.adapters;
    if (!adapters.empty())
        return std::ranges::any_of(adapters, &AdapterReading::online) ? PowerSource::Mains
                                                                      : PowerSource::Battery;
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

int weightedPercent(const std::vector<BatteryReading> &batteries, BatteryReading::AmountField field)
{
    double now = 0;
    double full = 0;
    for (const BatteryReading &battery : batteries) {
        now += static_cast<double>((battery.*field)->now);
        full += static_cast<double>((battery.*field)->full);
    }
    return percentOf(now, full);
}

std::optional<int> batteryPercent(const std::vector<BatteryReading> &batteries)
{
    if (batteries.size() > 1) {
        if (const auto field = sharedAmount(batteries))
            return weightedPercent(batteries, *field);
    }
    // Otherwise each battery's own figure, averaged over those that tell one.
    int sum = 0;
    int count = 0;
    for (const BatteryReading &battery : batteries) {
        if (const auto percent = ownPercent(battery)) {
            sum += *percent;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return (sum + count / 2) / count;
}

} // namespace

std::optional<int> ownPercent(const BatteryReading &battery)
{
    if (battery.capacity)
        return battery.capacity;
    for (const auto &amount : {battery.energy, battery.charge}) {
        if (amount)
            return percentOf(static_cast<double>(amount->now), static_cast<double>(amount->full));
    }
    return std::nullopt;
}

std::optional<BatteryReading::AmountField>
sharedAmount(const std::vector<BatteryReading> &batteries)
{
    for (const auto field : {&BatteryReading::energy, &BatteryReading::charge}) {
        const auto reports = [field](const BatteryReading &battery) {
            return (battery.*field).has_value();
        };
        if (std::ranges::all_of(batteries, reports))
            return field;
    }
    return std::nullopt;
}

PowerStatus summarize(const PowerSupplies &supplies)
{
    const auto &batteries = supplies.batteries;
    return {sourceOf(supplies), !batteries.empty(), anyHas(batteries, Status::Charging),
            batteryPercent(batteries)};
}

} // namespace platform
