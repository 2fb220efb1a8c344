// The rules that make one battery's charge, energies and state, and the machine's charge, of
// whichever figures its driver writes.
#include "platform/linux/powersupplies.h"

#include "tests/namedcases.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using platform::AdapterReading;
using platform::BatteryReading;
using Status = BatteryReading::Status;
using State = platform::BatteryDetails::State;

// Expected answers for "cannot be told", which is not the same as zero: a full of zero must give
// no percent and no full energy, while its energy now is still 0 Wh.
constexpr std::optional<int> None;
constexpr std::optional<double> NoWh;

// Amounts are in millionths of a watt-hour, so 30'000'000 is expected back as 30 Wh. No voltage is
// set, so these rows work without any conversion.
BatteryReading energyBattery(std::uint64_t now, std::uint64_t full)
{
    BatteryReading battery;
    battery.energy.now = now;
    battery.energy.full = full;
    return battery;
}

// A battery in the charge family at 12 V now.
BatteryReading chargeBattery(std::uint64_t now, std::uint64_t full)
{
    BatteryReading battery;
    battery.charge.now = now;
    battery.charge.full = full;
    // Millionths of a volt. The expected watt-hours are amp-hours times volts: 1'500'000 and
    // 4'000'000 at 12 V make 18 and 48 Wh.
    battery.voltageNow = 12'000'000;
    return battery;
}

struct Figures
{
    const char *name;
    BatteryReading battery;
    // Rounded to nearest, halves up, and capped: 1.5 of 4 is 37.5 and reads 38, 51 of 50 reads
    // 100. The cap is for the percent alone, as that row still expects 51 Wh now.
    std::optional<int> percent;
    std::optional<double> nowWh;
    std::optional<double> fullWh;
};

class FiguresTest : public testing::TestWithParam<Figures>
{
};

TEST_P(FiguresTest, FollowTheFiguresTheDriverWrites)
{
    const Figures &figures = GetParam();
    EXPECT_EQ(platform::chargePercent(figures.battery), figures.percent);
    const platform::BatteryEnergy energy = platform::energyOf(figures.battery);
    // Compared exactly, with no tolerance, so a new row needs figures whose calculation lands on
    // the very double its literal names.
    EXPECT_EQ(energy.nowWh, figures.nowWh);
    EXPECT_EQ(energy.fullWh, figures.fullWh);
}

// Takes its own copy, so a row can adjust a ready-made battery within one expression. A plain
// function pointer accepts only lambdas that capture nothing.
BatteryReading with(BatteryReading battery, void (*change)(BatteryReading &))
{
    change(battery);
    return battery;
}

// Figures are exact in binary where they are compared as watt-hours.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Batteries, FiguresTest, testing::Values(
    Figures{"CapacityWinsOverTheAmounts",
            with(energyBattery(30'000'000, 60'000'000), [](BatteryReading &b) { b.capacity = 57; }),
            57, 30, 60},
    Figures{"EnergyFamilyRoundsToNearest", energyBattery(12'345, 20'000), 62, 0.012345, 0.02},
    Figures{"ChargeFamilyAtTheVoltageNow", chargeBattery(1'500'000, 4'000'000), 38, 18, 48},
    // Drivers that mix the families: energy now beside charge when full, and the reverse.
    Figures{"EnergyNowAgainstChargeFull",
            with(chargeBattery(0, 4'000'000), [](BatteryReading &b) {
                // The helper stored a 0 here, which is a reading like any other; it has to be
                // cleared for the charge now to count as not written.
                b.charge.now.reset();
                b.energy.now = 24'000'000;
            }),
            50, 24, 48},
    Figures{"ChargeNowAgainstEnergyFull",
            with(chargeBattery(2'000'000, 0), [](BatteryReading &b) {
                // Cleared for the same reason. 2 Ah at 12 V is 24 Wh, which is 40 percent of the
                // 60 Wh set below.
                b.charge.full.reset();
                b.energy.full = 60'000'000;
            }),
            40, 24, 60},
    Figures{"DesignMinimumWithoutAVoltageNow",
            with(BatteryReading{}, [](BatteryReading &b) {
                b.energy.now = 25'000'000;
                b.charge.full = 4'000'000;
                // Present but zero, and expected to count as no voltage. The design minimum then
                // comes before the maximum: 4 Ah at 12.5 V is 50 Wh, so 25 Wh is 50 percent; at 16
                // V it would be 64 Wh and 39 percent.
                b.voltageNow = 0;
                b.voltageMinDesign = 12'500'000;
                b.voltageMaxDesign = 16'000'000;
            }),
            50, 25, 50},
    Figures{"DesignMaximumLast",
            with(BatteryReading{}, [](BatteryReading &b) {
                b.energy.now = 32'000'000;
                b.charge.full = 4'000'000;
                // The only voltage given: 4 Ah at 16 V is 64 Wh, and 32 Wh is half of it.
                b.voltageMaxDesign = 16'000'000;
            }),
            50, 32, 64},
    Figures{"NoVoltageNoCrossing",
            with(BatteryReading{}, [](BatteryReading &b) {
                b.energy.now = 24'000'000;
                // Without a voltage this charge cannot become energy, so percent and full energy
                // are absent, yet the 24 Wh now needs no conversion and stays.
                b.charge.full = 4'000'000;
            }),
            None, 24, NoWh},
    // Capacity and charge when full, no charge now (fuel gauges of tablets and phones).
    Figures{"EnergyNowFromTheCapacity",
            with(chargeBattery(0, 4'000'000), [](BatteryReading &b) {
                b.charge.now.reset();
                // Stands in for the missing amount: 75 percent of 48 Wh is 36 Wh.
                b.capacity = 75;
            }),
            75, 36, 48},
    Figures{"AboveFullReadsAsFull", energyBattery(51'000'000, 50'000'000), 100, 51, 50},
    Figures{"FullOfZeroTellsNothing", energyBattery(0, 0), None, 0, NoWh},
    // Beyond any battery: an unset register, a wrapped sign.
    Figures{"GarbageAcrossTheFamiliesTellsNothing",
            with(chargeBattery(0, 9'223'372'036'854'775'807u), [](BatteryReading &b) {
                // The full charge is the largest signed 64-bit number, and its product with the
                // voltage would not fit in 64 bits. The energy now is dropped too, although it
                // needs no conversion.
                b.charge.now.reset();
                b.energy.now = 100'000'000'000'000'000u;
            }),
            None, NoWh, NoWh}),
    caseName<Figures>);
// clang-format on

struct StateCase
{
    const char *name;
    Status status;
    // Handed to stateOf beside the battery, whose own capacity and amounts stay unset in these
    // rows.
    std::optional<int> percent;
    std::vector<AdapterReading> adapters;
    // Matters when the status is unknown on mains: with a limit of 80, 80 percent is held and 79
    // stays unknown. A limit of 100 holds nothing back.
    std::optional<int> limit;
    // Makes a battery that is not charging count as full below 100 percent, as in the row at 97.
    bool levelFull;
    State expected;
};

class StateTest : public testing::TestWithParam<StateCase>
{
};

TEST_P(StateTest, IsWhatTheUserSees)
{
    const StateCase &entry = GetParam();
    BatteryReading battery;
    battery.status = entry.status;
    battery.chargeEndThreshold = entry.limit;
    battery.levelFull = entry.levelFull;
    EXPECT_EQ(platform::stateOf(battery, entry.percent, entry.adapters), entry.expected);
}

const std::vector<AdapterReading> Unplugged{{false}};
// The online adapter comes second, so an answer taken from the first one alone would be wrong.
const std::vector<AdapterReading> Plugged{{false}, {true}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(States, StateTest, testing::Values(
    StateCase{"ChargingAsTold", Status::Charging, 50, Plugged, None, false, State::Charging},
    StateCase{"DischargingAsTold", Status::Discharging, 50, Plugged, None, false,
              State::Discharging},
    StateCase{"NotChargingBelowFull", Status::NotCharging, 80, Plugged, None, false,
              State::NotCharging},
    StateCase{"NotChargingAtHundredIsFull", Status::NotCharging, 100, Plugged, None, false,
              State::Full},
    StateCase{"NotChargingAtLevelFullIsFull", Status::NotCharging, 97, Plugged, None, true,
              State::Full},
    StateCase{"UnknownUnpluggedIsDischarging", Status::Unknown, 50, Unplugged, None, false,
              State::Discharging},
    StateCase{"UnknownWithoutAdapterIsDischarging", Status::Unknown, 50, {}, None, false,
              State::Discharging},
    StateCase{"UnknownWithoutChargeStaysUnknown", Status::Unknown, None, Unplugged, None, false,
              State::Unknown},
    StateCase{"UnknownOnMainsStaysUnknown", Status::Unknown, 79, Plugged, 80, false,
              State::Unknown},
    StateCase{"UnknownOnMainsAtTheLimitIsHeld", Status::Unknown, 80, Plugged, 80, false,
              State::NotCharging},
    StateCase{"UnknownOnMainsAtALimitOfHundredStaysUnknown", Status::Unknown, 100, Plugged, 100,
              false, State::Unknown}),
    caseName<StateCase>);
// clang-format on

struct SystemCase
{
    const char *name;
    std::vector<BatteryReading> batteries;
    std::optional<int> expected;
};

class SystemPercentTest : public testing::TestWithParam<SystemCase>
{
};

TEST_P(SystemPercentTest, WeighsByEnergyWhenItCan)
{
    EXPECT_EQ(platform::systemPercent(GetParam().batteries), GetParam().expected);
}

// Rows give a capacity that differs from the amounts to show which one counts: 1 of 2 would be 50
// percent, but 64 is expected.
BatteryReading withCapacity(BatteryReading battery, int capacity)
{
    battery.capacity = capacity;
    return battery;
}

// Leaves a charge with no way to become energy. Two such batteries are weighed by charge: 1 of 4
// Ah in all is 25 percent, where the mean of 100 and 0 would be 50. Beside a battery with energies
// there is no common unit, so the mean is taken: 80 and 31 give 55.5, read as 56.
BatteryReading withoutVoltage(BatteryReading battery)
{
    battery.voltageNow.reset();
    return battery;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Machines, SystemPercentTest, testing::Values(
    SystemCase{"NoBattery", {}, None},
    SystemCase{"OneBatteryIsItsOwn", {withCapacity(energyBattery(1, 2), 64)}, 64},
    // 48 of 60 Wh and 94.5 of 126 Wh: 142.5 of 186 Wh, where the mean of 80 and 75 is 78.
    SystemCase{"FamiliesMixedWeighByEnergy",
               {withCapacity(energyBattery(48'000'000, 60'000'000), 80),
                withCapacity(chargeBattery(7'875'000, 10'500'000), 75)},
               77},
    SystemCase{"ChargesWithoutVoltageWeighByCharge",
               {withoutVoltage(chargeBattery(1'000'000, 1'000'000)),
                withoutVoltage(chargeBattery(0, 3'000'000))},
               25},
    SystemCase{"EnergyUnknownForOneTakesTheMean",
               {withCapacity(energyBattery(48'000'000, 60'000'000), 80),
                withCapacity(withoutVoltage(chargeBattery(1, 10)), 31)},
               56},
    SystemCase{"MeanOfThoseThatTell",
               {withCapacity(BatteryReading{}, 64), BatteryReading{}}, 64}),
    caseName<SystemCase>);
// clang-format on

} // namespace
