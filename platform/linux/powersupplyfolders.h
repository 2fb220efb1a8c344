#pragma once

#include "platform/linux/powersupplies.h"

#include <QByteArray>

#include <optional>

// What both readers of the power-supply class folder agree on: where it is, which of its supplies
// tell about the machine's power, and how a battery's charge is read. The power status and the
// battery details then count the same supplies and give the same charge.
namespace platform {

// The folder to read: AMPELORA_POWER_SUPPLY_ROOT when set (tests, demos with
// tools/fake-battery.sh, benchmarks), else the kernel's /sys/class/power_supply.
QByteArray powerSupplyRoot();

// What a supply is, by its `type`.
enum class SupplyKind { Battery, Ups, Other };

// The kind of the supply in folder; nullopt while its type is not written yet (the kernel links a
// supply before it adds the attributes).
std::optional<SupplyKind> readSupplyKind(int folder);

// Adds the supply in folder, of the given kind, to supplies when it tells about the machine's
// power: a battery with its status, or an adapter with its online state. True when it added a
// battery, whose charge the caller reads next.
bool addSupply(int folder, SupplyKind kind, PowerSupplies &supplies);

// The attribute as a percentage, 0 to 100; nullopt for any other figure.
std::optional<int> readPercent(int folder, const char *name);

// The battery's `capacity` into battery.capacity.
void readCapacity(int folder, BatteryReading &battery);
// The battery's energy, or when it tells none its charge, into battery.
void readAmounts(int folder, BatteryReading &battery);

} // namespace platform
