// The time remaining: from a draw, from the average of the draw over the readings of the last
// two minutes, and from the slope of the charge where the machine tells no draw.
#include "insight/batteryinsight.h"
#include "insight/drawaverage.h"
#include "insight/timeremaining.h"

#include <gtest/gtest.h>

namespace {

using State = BatteryFigures::State;

TEST(TimeRemainingTest, FromTheDraw)
{
    // 45 Wh at 9 W: five hours.
    EXPECT_EQ(TimeRemaining::toEmpty(45.0, 9.0), 5 * 3600);
    // To full, or to the charge limit's share of full.
    EXPECT_EQ(TimeRemaining::toFull(20.0, 40.0, std::nullopt, 20.0), 3600);
    EXPECT_EQ(TimeRemaining::toFull(20.0, 40.0, 80, 12.0), 3600);
    // Already at the limit, a draw near zero, a time no battery lasts, an unknown figure.
    EXPECT_EQ(TimeRemaining::toFull(33.0, 40.0, 80, 12.0), std::nullopt);
    EXPECT_EQ(TimeRemaining::toEmpty(45.0, 0.05), std::nullopt);
    EXPECT_EQ(TimeRemaining::toEmpty(45.0, 0.3), std::nullopt);
    EXPECT_EQ(TimeRemaining::toEmpty(std::nullopt, 9.0), std::nullopt);
    EXPECT_EQ(TimeRemaining::toEmpty(45.0, std::nullopt), std::nullopt);
}

TEST(DrawAverageTest, SettlesAveragesAndStartsAfreshOnAPlugIn)
{
    DrawAverage draw;
    draw.add(0, State::Discharging, 10.0);
    draw.add(10, State::Discharging, 10.0);
    EXPECT_EQ(draw.average(), std::nullopt); // too soon to say
    draw.add(20, State::Discharging, 10.0);
    EXPECT_EQ(draw.average(), 10.0);
    // A jump in the draw moves the average by its share, not all the way at once.
    draw.add(30, State::Discharging, 30.0);
    EXPECT_EQ(draw.average(), 15.0);
    // Two minutes on, the old draw is gone.
    for (qint64 time = 40; time <= 160; time += 10)
        draw.add(time, State::Discharging, 30.0);
    EXPECT_EQ(draw.average(), 30.0);
    // Plugged in: nothing until the charging readings settle.
    draw.add(170, State::Charging, 25.0);
    EXPECT_EQ(draw.average(), std::nullopt);
    draw.add(190, State::Charging, 25.0);
    EXPECT_EQ(draw.average(), 25.0);
    // Full: no direction, no draw to tell.
    draw.add(200, State::Full, 0.0);
    draw.add(230, State::Full, 0.0);
    EXPECT_EQ(draw.average(), std::nullopt);
}

std::vector<ChargeSample> minuteSamples(qint64 start, qint64 end, int startPercent,
                                        int percentPerTenMinutes, State state)
{
    std::vector<ChargeSample> samples;
    for (qint64 time = start; time <= end; time += 60) {
        const int percent = startPercent + int((time - start) / 600) * percentPerTenMinutes;
        samples.push_back({time, percent, state, std::nullopt});
    }
    return samples;
}

struct SlopeCase
{
    const char *name;
    std::vector<ChargeSample> samples;
    State state;
    int percent;
    std::optional<int> limit;
    std::optional<qint64> seconds;
};

class SlopeTest : public testing::TestWithParam<SlopeCase>
{
};

TEST_P(SlopeTest, EstimatesOnlyFromARecentSteadyRun)
{
    const SlopeCase &test = GetParam();
    BatteryFigures system;
    system.state = test.state;
    system.percent = test.percent;
    system.chargeLimitPercent = test.limit;
    EXPECT_EQ(TimeRemaining::fromSlope(test.samples, 1800, system), test.seconds);
}

std::vector<ChargeSample> withGap()
{
    std::vector<ChargeSample> samples = minuteSamples(0, 600, 60, -2, State::Discharging);
    const std::vector<ChargeSample> after = minuteSamples(1200, 1800, 50, -1, State::Discharging);
    samples.insert(samples.end(), after.begin(), after.end());
    return samples;
}

std::vector<ChargeSample> afterUnplugging()
{
    std::vector<ChargeSample> samples = minuteSamples(0, 1140, 70, 3, State::Charging);
    const std::vector<ChargeSample> after = minuteSamples(1200, 1800, 75, -2, State::Discharging);
    samples.insert(samples.end(), after.begin(), after.end());
    return samples;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlopeTest,
    testing::Values(
        // 2 % in 10 minutes down from 50 %: 250 minutes left.
        SlopeCase{"Discharging",
                  minuteSamples(1200, 1800, 52, -2, State::Discharging),
                  State::Discharging,
                  50,
                  {},
                  250 * 60},
        // 3 % in 10 minutes, 10 % short of the limit at 80.
        SlopeCase{"ChargingToTheLimit", minuteSamples(1200, 1800, 67, 3, State::Charging),
                  State::Charging, 70, 80, 2000},
        SlopeCase{"TooLittleChange",
                  minuteSamples(1200, 1800, 51, -1, State::Discharging),
                  State::Discharging,
                  50,
                  {},
                  {}},
        SlopeCase{"TooShort",
                  minuteSamples(1500, 1800, 60, -20, State::Discharging),
                  State::Discharging,
                  50,
                  {},
                  {}},
        // The run before a sleep does not count.
        SlopeCase{"AfterAGap", withGap(), State::Discharging, 49, {}, {}},
        SlopeCase{"AfterUnplugging", afterUnplugging(), State::Discharging, 73, {}, 365 * 60},
        SlopeCase{"NoSamples", {}, State::Discharging, 50, {}, {}},
        SlopeCase{
            "Full", minuteSamples(1200, 1800, 100, 0, State::Full), State::Full, 100, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EstimateTimesTest, TheSystemWaitsForTheAverageWhileEachOfSeveralBatteriesTellsItsOwn)
{
    InsightReport report;
    report.system.state = State::Discharging;
    report.system.energyNowWh = 30;
    report.system.powerW = 10;
    BatteryFigures battery = report.system;
    battery.name = u"BAT0"_qs;
    battery.energyNowWh = 15;
    battery.powerW = 5;
    report.batteries = {battery, battery};

    EstimateTimes(report, std::nullopt, {}, 0);
    EXPECT_EQ(report.system.secondsToEmpty, std::nullopt);
    EXPECT_EQ(report.batteries[0].secondsToEmpty, 3 * 3600);
    EstimateTimes(report, 15.0, {}, 0);
    EXPECT_EQ(report.system.secondsToEmpty, 2 * 3600);
    // A lone battery shows the system's steadier time.
    report.batteries.pop_back();
    EstimateTimes(report, 15.0, {}, 0);
    EXPECT_EQ(report.batteries[0].secondsToEmpty, 2 * 3600);
}

} // namespace
