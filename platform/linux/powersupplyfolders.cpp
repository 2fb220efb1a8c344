#include "platform/linux/powersupplyfolders.h"

#include "platform/linux/sysfsattribute.h"

#include <string>

namespace platform {

namespace {

using sysfs::readNumber;
using sysfs::readText;

SupplyKind supplyKind(const std::string &type)
{
    if (type == "Battery")
        return SupplyKind::Battery;
    if (type == "UPS")
        return SupplyKind::Ups;
    return SupplyKind::Other;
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

std::optional<BatteryReading::Amount> readAmount(int folder, const char *now, const char *full)
{
    const auto nowValue = readNumber(folder, now);
    if (!nowValue)
        return std::nullopt;
    const auto fullValue = readNumber(folder, full);
    if (!fullValue || *fullValue == 0)
        return std::nullopt;
    return BatteryReading::Amount{*nowValue, *fullValue};
}

} // namespace

QByteArray powerSupplyRoot()
{
    QByteArray root = qgetenv("AMPELORA_POWER_SUPPLY_ROOT");
    if (root.isEmpty())
        root = "/sys/class/power_supply";
    return root;
}

std::optional<SupplyKind> readSupplyKind(int folder)
{
    const auto type = readText(folder, "type");
    if (!type || type->empty())
        return std::nullopt;
    return supplyKind(*type);
}

// Peripherals' supplies (scope Device) and UPSes do not power the machine; any other type with an
// `online` state is an adapter. A supply removed since the listing reads as missing attributes,
// and counts as what they leave of it.
bool addSupply(int folder, SupplyKind kind, PowerSupplies &supplies)
{
    if (kind == SupplyKind::Ups || readText(folder, "scope") == "Device")
        return false;
    if (kind == SupplyKind::Battery) {
        // A missing `present` means present.
        if (readNumber(folder, "present") == 0u)
            return false;
        supplies.batteries.emplace_back().status = statusOf(readText(folder, "status"));
        return true;
    }
    if (const auto online = readNumber(folder, "online"))
        supplies.adapters.push_back({*online == 1 || *online == 2});
    return false;
}

std::optional<int> readPercent(int folder, const char *name)
{
    if (const auto percent = readNumber(folder, name); percent && *percent <= 100)
        return static_cast<int>(*percent);
    return std::nullopt;
}

void readCapacity(int folder, BatteryReading &battery)
{
    battery.capacity = readPercent(folder, "capacity");
}

// A battery reports energy (µWh) or charge (µAh), never both.
void readAmounts(int folder, BatteryReading &battery)
{
    battery.energy = readAmount(folder, "energy_now", "energy_full");
    if (!battery.energy)
        battery.charge = readAmount(folder, "charge_now", "charge_full");
}

} // namespace platform
