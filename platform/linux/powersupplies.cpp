#include "platform/linux/powersupplies.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Status = BatteryReading::Status;
using Amount = BatteryReading::Amount;

quint8 percentOf(double now, double full)
{
    return static_cast<quint8>(std::clamp(std::lround(now * 100 / full), 0L, 100L));
}

bool anyHas(const std::vector<BatteryReading> &batteries, Status status)
{
    return std::ranges::find(batteries, status, &BatteryReading::status) != batteries.end();
}

quint8 mainsStatus(const PowerSupplies &supplies)
{
    const auto &adapters = supplies.adapters;
    if (!adapters.empty())
        return std::ranges::any_of(adapters, &AdapterReading::online) ? PowerStatus::OnMains : 0;
    // A battery of two may idle ("Not charging") while the other discharges: only Charging
    // outweighs Discharging.
    const auto &batteries = supplies.batteries;
    if (anyHas(batteries, Status::Charging))
        return PowerStatus::OnMains;
    if (anyHas(batteries, Status::Discharging))
        return 0;
    if (anyHas(batteries, Status::Full) || anyHas(batteries, Status::NotCharging))
        return PowerStatus::OnMains;
    return PowerStatus::Unknown;
}

// The combined figure when every battery reports its amount in the same unit.
std::optional<quint8> weightedPercent(const std::vector<BatteryReading> &batteries,
                                      std::optional<Amount> BatteryReading::*amount)
{
    Amount total;
    for (const BatteryReading &battery : batteries) {
        if (!(battery.*amount))
            return std::nullopt;
        total.now += (battery.*amount)->now;
        total.full += (battery.*amount)->full;
    }
    return percentOf(total.now, total.full);
}

std::optional<quint8> ownPercent(const BatteryReading &battery)
{
    if (battery.capacity)
        return battery.capacity;
    for (const auto &amount : {battery.energy, battery.charge}) {
        if (amount)
            return percentOf(amount->now, amount->full);
    }
    return std::nullopt;
}

quint8 batteryPercent(const std::vector<BatteryReading> &batteries)
{
    if (batteries.size() > 1) {
        for (auto amount : {&BatteryReading::energy, &BatteryReading::charge}) {
            if (const auto percent = weightedPercent(batteries, amount))
                return *percent;
        }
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
        return PowerStatus::Unknown;
    return static_cast<quint8>((sum + count / 2) / count);
}

} // namespace

PowerStatus summarize(const PowerSupplies &supplies)
{
    PowerStatus status;
    status.mainsStatus = mainsStatus(supplies);
    if (!supplies.batteries.empty()) {
        const bool charging = anyHas(supplies.batteries, Status::Charging);
        status.batteryFlags = charging ? PowerStatus::Charging : 0;
    }
    status.batteryPercent = batteryPercent(supplies.batteries);
    return status;
}

} // namespace platform
