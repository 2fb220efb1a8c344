// The figures a reading tells by itself: health, the charge limit and whether it holds the
// battery, and the system's figures worked out from several batteries.
#include "insight/batteryfigures.h"
#include "insight/chargelimitnotice.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

namespace {

using State = platform::BatteryDetails::State;

// Figures not set here keep their defaults, so a test adds just those it is about and the others
// count as not told.
platform::BatteryDetails battery(const QString &name, State state, int percent)
{
    platform::BatteryDetails details;
    details.name = name;
    details.state = state;
    details.percent = percent;
    return details;
}

// The system's percent is handed in separately from the batteries' own, as the summary carries it;
// nothing here works it out or checks that the two agree.
platform::PowerDetails machine(std::vector<platform::BatteryDetails> batteries,
                               std::optional<int> percent)
{
    platform::PowerDetails details;
    details.summary.percent = percent;
    // Has to be read before the move below, which may leave the vector empty.
    details.summary.hasBattery = !batteries.empty();
    details.batteries = std::move(batteries);
    return details;
}

// 40.5 Wh of 50 Wh is 81 %. Taking away the design energy alone is enough to make health unknown,
// even though the full energy is still told.
TEST(FiguresTest, HealthIsFullOverDesignAndUnknownWithoutEither)
{
    platform::BatteryDetails worn = battery(u"BAT0"_qs, State::Discharging, 50);
    worn.energyFullWh = 40.5;
    worn.energyFullDesignWh = 50;
    worn.cycleCount = 300;
    const InsightReport report = FiguresOf(machine({worn}, 50));
    EXPECT_EQ(report.batteries[0].healthPercent, 81);
    EXPECT_EQ(report.batteries[0].cycleCount, 300);
    // One battery: the system is that battery.
    EXPECT_EQ(report.system.healthPercent, 81);
    EXPECT_EQ(report.system.name, u"system"_qs);

    worn.energyFullDesignWh.reset();
    EXPECT_EQ(FiguresOf(machine({worn}, 50)).batteries[0].healthPercent, std::nullopt);
}

// One battery's thresholds and what must follow from them. An empty start or end means that the
// battery reports no such threshold, and an empty limit that no charge limit is to be shown.
struct LimitCase
{
    // Becomes part of the gtest name, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char *name;
    State state;
    int percent;
    std::optional<int> start;
    std::optional<int> end;
    std::optional<int> limit;
    bool held;
};

class ChargeLimitTest : public testing::TestWithParam<LimitCase>
{
};

// The machine has a single battery, so the system's held flag must equal the battery's.
TEST_P(ChargeLimitTest, HoldsTheBatteryOnlyWhereTheFirmwareStopsCharging)
{
    const LimitCase &test = GetParam();
    platform::BatteryDetails details = battery(u"BAT0"_qs, test.state, test.percent);
    details.chargeStartThreshold = test.start;
    details.chargeEndThreshold = test.end;
    const InsightReport report = FiguresOf(machine({details}, test.percent));
    EXPECT_EQ(report.batteries[0].chargeLimitPercent, test.limit);
    EXPECT_EQ(report.batteries[0].heldAtLimit, test.held);
    EXPECT_EQ(report.system.heldAtLimit, test.held);
}

// With thresholds 70 and 80, a battery not charging is held at 72 but not at 60, where it is below
// the start. Without a start, 78 under a limit of 80 still counts as held. A charging battery at
// 60 has the limit but is not held, and an end of 100 counts as no limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChargeLimitTest,
    testing::Values(LimitCase{"NoThresholds", State::NotCharging, 80, {}, {}, {}, false},
                    LimitCase{"AtTheLimit", State::NotCharging, 80, {}, 80, 80, true},
                    LimitCase{"JustBelowWithoutStart", State::NotCharging, 78, {}, 80, 80, true},
                    LimitCase{"BetweenStartAndEnd", State::NotCharging, 72, 70, 80, 80, true},
                    LimitCase{"BelowStart", State::NotCharging, 60, 70, 80, 80, false},
                    LimitCase{"ChargingTowardsIt", State::Charging, 60, {}, 80, 80, false},
                    LimitCase{"HundredLimitsNothing", State::NotCharging, 100, {}, 100, {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Energies add up to 20 + 20 = 40 and 40 + 20 = 60 Wh, and health is 60 of 50 + 25 = 75 Wh, or 80
// %. These whole numbers are exact in a double, so plain equality will do. One discharging battery
// makes the system discharging, and of the limits 90 and 80 the lower stands.
TEST(FiguresTest, TwoBatteriesAddUpWhatBothTellAndTheLowerLimitCounts)
{
    platform::BatteryDetails first = battery(u"BAT0"_qs, State::Discharging, 50);
    first.energyNowWh = 20;
    first.energyFullWh = 40;
    first.energyFullDesignWh = 50;
    first.powerW = 6;
    first.chargeEndThreshold = 90;
    platform::BatteryDetails second = battery(u"BAT1"_qs, State::NotCharging, 100);
    second.energyNowWh = 20;
    second.energyFullWh = 20;
    second.energyFullDesignWh = 25;
    second.chargeEndThreshold = 80;
    const InsightReport report = FiguresOf(machine({first, second}, 67));

    const BatteryFigures &system = report.system;
    EXPECT_EQ(system.state, State::Discharging);
    EXPECT_EQ(system.percent, 67); // as the alerts see it
    EXPECT_EQ(system.energyNowWh, 40);
    EXPECT_EQ(system.energyFullWh, 60);
    EXPECT_EQ(system.healthPercent, 80);
    // The second battery tells no draw: the sum would be wrong.
    EXPECT_EQ(system.powerW, std::nullopt);
    EXPECT_EQ(system.chargeLimitPercent, 80);
    EXPECT_EQ(system.cycleCount, std::nullopt);
    // An ASSERT, because the next line indexes the second battery.
    ASSERT_EQ(report.batteries.size(), 2u);
    EXPECT_EQ(report.batteries[1].name, u"BAT1"_qs);
}

TEST(FiguresTest, NoBatteryLeavesEverySystemFigureUnknown)
{
    const InsightReport report = FiguresOf(machine({}, std::nullopt));
    EXPECT_TRUE(report.batteries.empty());
    // Compared as a whole with a default-built value, in which the name is the one thing set.
    BatteryFigures expected;
    expected.name = u"system"_qs;
    EXPECT_EQ(report.system, expected);
}

// The same report is changed step by step, so the order of the checks matters. Against an alert at
// 90, a limit of 80 is due a notice and 95 is not; a limit of 80 against an alert at 80 is not due
// either. An empty alert level stands for an alert that is off.
TEST(ChargeLimitNoticeTest, DueOnlyWhenTheLimitIsBelowAFullAlertThatIsOn)
{
    InsightReport report;
    report.system.chargeLimitPercent = 80;
    const auto notice = ChargeLimitNoticeFor(report, 90);
    // Stops the test here if there is no notice, since the lines below dereference it.
    ASSERT_TRUE(notice);
    EXPECT_EQ(ChargeLimitNotice::title(), u"Charge Limit"_qs);
    EXPECT_EQ(notice->firstLine(), u"Charging stops at 80 %."_qs);
    EXPECT_EQ(notice->secondLine(), u"The full alert at 90 % cannot fire."_qs);
    EXPECT_FALSE(ChargeLimitNoticeFor(report, std::nullopt));
    // At the full level or above it the firmware lets the full alert fire.
    EXPECT_FALSE(ChargeLimitNoticeFor(report, 80));
    report.system.chargeLimitPercent = 95;
    EXPECT_FALSE(ChargeLimitNoticeFor(report, 90));
    report.system.chargeLimitPercent.reset();
    EXPECT_FALSE(ChargeLimitNoticeFor(report, 90));
}

} // namespace
