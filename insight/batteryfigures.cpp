/*
 * Turns one platform reading into a report. Each battery is converted first, with its health,
 * charge limit and held state worked out, and the system's figures are then combined from those
 * results, so the battery list must be complete before systemFigures() runs. An unknown input
 * leaves the figures that depend on it absent instead of counting as zero.
 */
#include "batteryfigures.h"

#include <algorithm>
#include <cmath>

namespace {

using State = BatteryFigures::State;

// A limit of 100 % limits nothing.
std::optional<int> chargeLimitOf(const platform::BatteryDetails &battery)
{
    // A threshold of 80 is passed on; 0, a negative one and 100 or more all count as no limit.
    const auto end = battery.chargeEndThreshold;
    if (!end || *end <= 0 || *end >= 100)
        return std::nullopt;
    return end;
}

std::optional<int> healthOf(std::optional<double> full, std::optional<double> design)
{
    if (!full || !design || *design <= 0)
        return std::nullopt;
    // 45 Wh of a design of 50 gives 90. The result is not capped, so a battery that holds 52 of 50
    // shows 104.
    return static_cast<int>(std::lround(*full * 100 / *design));
}

// The firmware stops charging at the end threshold and starts again only below the start
// threshold (a few per cent under the end one when the machine has none): in between, "Not
// charging" is the limit at work.
bool heldAtLimit(State state, std::optional<int> percent, std::optional<int> limit,
                 std::optional<int> start)
{
    constexpr int usualRestartGap = 3;
    if (state != State::NotCharging || !percent || !limit)
        return false;
    // With a limit of 80 and no start threshold, 77 counts as held and 76 does not. The minimum
    // covers a start above the limit: a start of 90 with a limit of 80 still compares with 80.
    return *percent >= std::min(start.value_or(*limit - usualRestartGap), *limit);
}

BatteryFigures batteryFigures(const platform::BatteryDetails &battery)
{
    BatteryFigures figures;
    figures.name = battery.name;
    figures.state = battery.state;
    figures.percent = battery.percent;
    figures.energyNowWh = battery.energyNowWh;
    figures.energyFullWh = battery.energyFullWh;
    figures.energyFullDesignWh = battery.energyFullDesignWh;
    figures.powerW = battery.powerW;
    figures.healthPercent = healthOf(battery.energyFullWh, battery.energyFullDesignWh);
    figures.cycleCount = battery.cycleCount;
    figures.chargeLimitPercent = chargeLimitOf(battery);
    // Takes the filtered limit and not the raw threshold, so a battery with an end threshold of
    // 100 is not reported as held.
    figures.heldAtLimit = heldAtLimit(battery.state, battery.percent, figures.chargeLimitPercent,
                                      battery.chargeStartThreshold);
    figures.technology = battery.technology;
    figures.manufacturer = battery.manufacturer;
    figures.model = battery.model;
    return figures;
}

// A sum over the batteries, known only when every battery tells its part.
std::optional<double> sumOf(const std::vector<BatteryFigures> &batteries,
                            std::optional<double> BatteryFigures::*field)
{
    // The sum of nothing would be a known 0, so an empty list is answered as unknown.
    if (batteries.empty())
        return std::nullopt;
    double sum = 0;
    for (const BatteryFigures &battery : batteries) {
        // One missing part makes the whole unknown: 20 Wh and an unknown battery must not show as
        // 20 Wh in all.
        if (!(battery.*field))
            return std::nullopt;
        sum += *(battery.*field);
    }
    return sum;
}

bool any(const std::vector<BatteryFigures> &batteries, State state)
{
    return std::ranges::find(batteries, state, &BatteryFigures::state) != batteries.end();
}

// As the power source is told: one battery charging or discharging decides; idle ones follow.
State systemState(const std::vector<BatteryFigures> &batteries)
{
    // The order of this list is the precedence: with one battery charging and another discharging,
    // the system is charging.
    for (const State state : {State::Charging, State::Discharging, State::NotCharging}) {
        if (any(batteries, state))
            return state;
    }
    // all_of is true for an empty list, hence the check before it. One full battery beside an
    // unknown one gives Unknown.
    if (!batteries.empty() && std::ranges::all_of(batteries, [](const BatteryFigures &battery) {
            return battery.state == State::Full;
        })) {
        return State::Full;
    }
    return State::Unknown;
}

BatteryFigures systemFigures(const platform::PowerDetails &details,
                             const std::vector<BatteryFigures> &batteries)
{
    // A lone battery's figures are taken whole, cycle count and model included; the name is
    // replaced, and the charge comes from the summary, as it does for several batteries.
    if (batteries.size() == 1) {
        BatteryFigures system = batteries.front();
        system.name = u"system"_qs;
        system.percent = details.summary.percent;
        return system;
    }
    // Cycle count, technology, manufacturer and model stay unset here, as several batteries have
    // no common value for them.
    BatteryFigures system;
    system.name = u"system"_qs;
    system.state = systemState(batteries);
    system.percent = details.summary.percent;
    system.energyNowWh = sumOf(batteries, &BatteryFigures::energyNowWh);
    system.energyFullWh = sumOf(batteries, &BatteryFigures::energyFullWh);
    system.energyFullDesignWh = sumOf(batteries, &BatteryFigures::energyFullDesignWh);
    system.powerW = sumOf(batteries, &BatteryFigures::powerW);
    // Worked out from the sums, so larger batteries weigh more: 40 of 50 Wh and 10 of 20 Wh give
    // 50 / 70, or 71, where the mean of 80 and 50 would be 65.
    system.healthPercent = healthOf(system.energyFullWh, system.energyFullDesignWh);
    // The lowest limit is where the system stops gaining charge first.
    for (const BatteryFigures &battery : batteries) {
        // chargeLimitOf() lets through only limits below 100, so the first one found replaces the
        // 100 used as a start. Limits of 80 and 60 give 60.
        if (battery.chargeLimitPercent)
            system.chargeLimitPercent =
                std::min(*battery.chargeLimitPercent, system.chargeLimitPercent.value_or(100));
    }
    // Full batteries do not stand in the way, but one that is idle for another reason, or whose
    // state is unknown, makes this false.
    system.heldAtLimit = system.state == State::NotCharging
                         && std::ranges::all_of(batteries, [](const BatteryFigures &battery) {
                                return battery.heldAtLimit || battery.state == State::Full;
                            });
    return system;
}

} // namespace

InsightReport FiguresOf(const platform::PowerDetails &details)
{
    InsightReport report;
    report.batteries.reserve(details.batteries.size());
    for (const platform::BatteryDetails &battery : details.batteries)
        report.batteries.push_back(batteryFigures(battery));
    report.system = systemFigures(details, report.batteries);
    report.devices = details.devices;
    return report;
}
