#pragma once

#include "platform/linux/powersupplies.h"
#include "platform/linux/supplyfolder.h"

#include <optional>
#include <vector>

// A supply's figures read into the value types of powersupplies.h. Each reading reads only what
// it needs: a figure the kernel renders afresh each time, others once per supply.
namespace platform {

// The attribute as a percentage, 0 to 100; nullopt for any other figure.
std::optional<int> percentFigure(const std::optional<std::uint64_t> &number);

BatteryReading::Status statusOf(const std::optional<std::string> &text);

std::vector<AdapterReading> readAdapters(std::vector<SupplyFolder> &adapters);

// How much of a battery a reading needs.
enum class BatteryFigures {
    Charge, // its own charge: the capacity, else what its amounts tell
    Weight, // what it holds, to weigh it against other batteries: the amounts, else capacity
    Everything
};

BatteryReading readBattery(SupplyFolder &battery, BatteryFigures figures);
// The battery's `capacity` into battery.capacity.
void readCapacity(SupplyFolder &folder, BatteryReading &battery);

} // namespace platform
