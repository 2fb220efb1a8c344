/*
 * Turns samples in any order into a trace: it keeps those inside the day, sorts them, and builds
 * line runs and charging stretches in one pass that compares each sample with the one before.
 */
#include "chargetrace.h"

#include <algorithm>

ChargeTrace TraceCharge(std::vector<ChargeSample> samples, qint64 now)
{
    ChargeTrace trace;
    trace.window = {now - TraceWindowSeconds, now};
    std::erase_if(samples, [&trace](const ChargeSample &sample) {
        return sample.time < trace.window.from || sample.time > trace.window.to;
    });
    // A clock set back writes samples out of order.
    std::ranges::stable_sort(samples, {}, &ChargeSample::time);

    const ChargeSample *previous = nullptr;
    for (const ChargeSample &sample : samples) {
        const bool joined = previous && sample.time - previous->time <= TraceGapSeconds;
        if (sample.percent) {
            if (!joined || !previous->percent)
                trace.runs.emplace_back();
            trace.runs.back().push_back({sample.time, *sample.percent});
        }
        if (joined && previous->state == platform::BatteryDetails::State::Charging) {
            // With samples at 0, 60 and 120, the first two charging, the stretch 0 to 60 grows to
            // 0 to 120 instead of a second one starting.
            if (!trace.charging.empty() && trace.charging.back().to == previous->time)
                trace.charging.back().to = sample.time;
            else
                trace.charging.push_back({previous->time, sample.time});
        }
        previous = &sample;
    }
    return trace;
}
