#pragma once

#include "batteryfigures.h"
#include "chargesample.h"

#include <QtGlobal>

#include <optional>
#include <vector>

// How long a battery's energy lasts at a draw, and how long charging takes to reach full or the
// firmware's charge limit. A draw near zero, or a time longer than any battery lasts, says
// nothing and gives no time.
namespace TimeRemaining {

inline constexpr double NearZeroW = 0.1;
inline constexpr qint64 LongestSeconds = 100 * 3600;

std::optional<qint64> toEmpty(std::optional<double> energyNowWh, std::optional<double> powerW);
std::optional<qint64> toFull(std::optional<double> energyNowWh, std::optional<double> energyFullWh,
                             std::optional<int> chargeLimitPercent, std::optional<double> powerW);

// Sets the figures' time to empty or to full, by their state, for the draw given.
void apply(BatteryFigures &figures, std::optional<double> powerW);

// Where the machine tells no draw: the time from the slope of the charge over the latest run of
// minute samples in the figures' state (at least 10 minutes of it, no gap, within the last half
// hour), once the charge has moved by 2 % or more.
std::optional<qint64> fromSlope(const std::vector<ChargeSample> &samples, qint64 now,
                                const BatteryFigures &figures);

} // namespace TimeRemaining
