/*
 * Estimates remaining battery time in seconds by two separate routes. apply() divides energy by
 * power and writes the result into the figures, while fromSlope() extrapolates recent percentages
 * and only returns its result, leaving the figures untouched. Both routes give no value rather
 * than a time above LongestSeconds.
 */
#include "timeremaining.h"

#include <cmath>

namespace TimeRemaining {

namespace {

using State = BatteryFigures::State;

constexpr double SecondsPerHour = 3600;
// Samples come a minute apart; more than this between two is a gap (a sleeping machine).
constexpr qint64 LongestSampleStep = 150;
constexpr qint64 SlopeLookback = 30 * 60;
constexpr qint64 ShortestSlopeSpan = 10 * 60;
constexpr int SmallestSlopeChange = 2;

std::optional<qint64> secondsFor(double energyWh, double powerW)
{
    // Rejecting small draws first also keeps zero and negative power out of the division below.
    if (powerW < NearZeroW || energyWh < 0)
        return std::nullopt;
    const double seconds = energyWh / powerW * SecondsPerHour;
    if (seconds > double(LongestSeconds))
        return std::nullopt;
    return qint64(std::lround(seconds));
}

int targetPercent(const BatteryFigures &figures)
{
    return figures.chargeLimitPercent.value_or(100);
}

} // namespace

std::optional<qint64> toEmpty(std::optional<double> energyNowWh, std::optional<double> powerW)
{
    if (!energyNowWh || !powerW)
        return std::nullopt;
    return secondsFor(*energyNowWh, *powerW);
}

std::optional<qint64> toFull(std::optional<double> energyNowWh, std::optional<double> energyFullWh,
                             std::optional<int> chargeLimitPercent, std::optional<double> powerW)
{
    if (!energyNowWh || !energyFullWh || !powerW)
        return std::nullopt;
    // With 50 Wh full, a limit of 80 and 30 Wh now, the target is 40 Wh; the missing 10 Wh at 20 W
    // take 1800 s.
    const double target = *energyFullWh * chargeLimitPercent.value_or(100) / 100;
    if (target <= *energyNowWh)
        return std::nullopt;
    return secondsFor(target - *energyNowWh, *powerW);
}

void apply(BatteryFigures &figures, std::optional<double> powerW)
{
    // Both times are cleared first, so a change of state leaves no stale value, and states other
    // than these two end with neither.
    figures.secondsToEmpty.reset();
    figures.secondsToFull.reset();
    if (figures.state == State::Discharging)
        figures.secondsToEmpty = toEmpty(figures.energyNowWh, powerW);
    else if (figures.state == State::Charging)
        figures.secondsToFull =
            toFull(figures.energyNowWh, figures.energyFullWh, figures.chargeLimitPercent, powerW);
}

std::optional<qint64> fromSlope(const std::vector<ChargeSample> &samples, qint64 now,
                                const BatteryFigures &figures)
{
    const bool discharging = figures.state == State::Discharging;
    if (!figures.percent || (!discharging && figures.state != State::Charging))
        return std::nullopt;
    // Back from the newest sample while the run lasts.
    const ChargeSample *first = nullptr;
    const ChargeSample *last = nullptr;
    // Expects samples ordered oldest first. The first unsuitable sample ends the walk, so older
    // samples beyond it never join the run.
    for (auto sample = samples.rbegin(); sample != samples.rend(); ++sample) {
        if (sample->state != figures.state || !sample->percent || sample->time < now - SlopeLookback
            || (first && first->time - sample->time > LongestSampleStep))
            break;
        first = &*sample;
        if (!last)
            last = first;
    }
    // Testing first also guards last, as both are set together. The minimum span keeps the divisor
    // below above zero.
    if (!first || last->time - first->time < ShortestSlopeSpan
        || now - last->time > LongestSampleStep)
        return std::nullopt;
    const int change = std::abs(*last->percent - *first->percent);
    if (change < SmallestSlopeChange)
        return std::nullopt;
    // A fall from 60 to 56 over 1200 s is 1/300 percent per second, so 56 percent left gives 16800
    // s.
    const double percentPerSecond = double(change) / double(last->time - first->time);
    const int left = discharging ? *figures.percent : targetPercent(figures) - *figures.percent;
    if (left <= 0)
        return std::nullopt;
    const double seconds = left / percentPerSecond;
    if (seconds > double(LongestSeconds))
        return std::nullopt;
    return qint64(std::lround(seconds));
}

} // namespace TimeRemaining
