#pragma once

#include "insight/chargesample.h"

#include <QtGlobal>

#include <vector>

// The charge history as the plot draws it: the day before a moment, the unbroken runs of the
// charge line and the stretches spent charging. Times are seconds since the epoch.

inline constexpr qint64 TraceWindowSeconds = 24 * 60 * 60;
// Samples further apart than this leave a break: the machine slept, or the program was not running.
// One missed minute still joins.
inline constexpr qint64 TraceGapSeconds = 120;

struct ChargePoint
{
    qint64 time = 0;
    int percent = 0;

    friend bool operator==(const ChargePoint &, const ChargePoint &) = default;
};

struct TimeSpan
{
    qint64 from = 0;
    qint64 to = 0;

    friend bool operator==(const TimeSpan &, const TimeSpan &) = default;
};

struct ChargeTrace
{
    TimeSpan window;
    // Each run is drawn joined; a run of one point is a dot.
    std::vector<std::vector<ChargePoint>> runs;
    // From a sample that said "charging" to the next sample, as far as no gap breaks it.
    std::vector<TimeSpan> charging;

    friend bool operator==(const ChargeTrace &, const ChargeTrace &) = default;
};

// The trace of the samples in the day up to now, both ends included, in the order of their times.
// A sample of unknown charge breaks the line but not a charging stretch.
ChargeTrace TraceCharge(std::vector<ChargeSample> samples, qint64 now);
