// Fuzzes the rules of a battery's figures with any figures a driver could write (any 64-bit
// numbers, any of them missing): a charge is 0 to 100 or none, energies are finite, not negative
// and within what a battery holds, a state comes for any status, and the machine's charge of
// several batteries is 0 to 100 or none, and known when one of them tells its own.
#include "platform/linux/powersupplies.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using platform::BatteryReading;

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "power supplies: %s\n", what);
        std::abort();
    }
}

std::optional<std::uint64_t> figure(FuzzedDataProvider &input)
{
    if (!input.ConsumeBool())
        return std::nullopt;
    // Small figures as often as huge ones, where the rules' ceilings and divisions are tried.
    return input.ConsumeBool() ? input.ConsumeIntegralInRange<std::uint64_t>(0, 200'000'000)
                               : input.ConsumeIntegral<std::uint64_t>();
}

BatteryReading battery(FuzzedDataProvider &input)
{
    BatteryReading battery;
    battery.status = BatteryReading::Status(input.ConsumeIntegralInRange(0, 4));
    battery.levelFull = input.ConsumeBool();
    if (input.ConsumeBool())
        battery.capacity = input.ConsumeIntegralInRange(0, 100);
    for (auto *amounts : {&battery.energy, &battery.charge}) {
        amounts->now = figure(input);
        amounts->full = figure(input);
        amounts->fullDesign = figure(input);
    }
    battery.voltageNow = figure(input);
    battery.voltageMinDesign = figure(input);
    battery.voltageMaxDesign = figure(input);
    if (input.ConsumeBool())
        battery.chargeEndThreshold = input.ConsumeIntegralInRange(0, 100);
    return battery;
}

bool sound(const std::optional<double> &wattHours)
{
    // A battery of 10 kWh at most, charge at 1 kV at most: 1 MWh bounds every figure.
    return !wattHours || (std::isfinite(*wattHours) && *wattHours >= 0 && *wattHours <= 1e6);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::vector<BatteryReading> batteries(std::size_t(input.ConsumeIntegralInRange(0, 3)));
    for (BatteryReading &each : batteries)
        each = battery(input);
    std::vector<platform::AdapterReading> adapters(std::size_t(input.ConsumeIntegralInRange(0, 2)));
    for (platform::AdapterReading &adapter : adapters)
        adapter.online = input.ConsumeBool();
    bool anyTells = false;
    for (const BatteryReading &each : batteries) {
        const std::optional<int> percent = platform::chargePercent(each);
        check(!percent || (*percent >= 0 && *percent <= 100), "a charge beyond 0 to 100");
        anyTells = anyTells || percent.has_value();
        const platform::BatteryEnergy energy = platform::energyOf(each);
        check(sound(energy.nowWh) && sound(energy.fullWh) && sound(energy.fullDesignWh),
              "an energy that no battery holds");
        check(!energy.fullWh || *energy.fullWh > 0, "a full energy of zero");
        platform::stateOf(each, percent, adapters);
    }
    const std::optional<int> system = platform::systemPercent(batteries);
    check(!system || (*system >= 0 && *system <= 100), "the machine's charge beyond 0 to 100");
    check(!anyTells || system.has_value(), "no charge for the machine though a battery tells one");
    return 0;
}
