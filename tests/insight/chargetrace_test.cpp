/*
 * Checks how TraceCharge turns battery samples and a current time into runs of points to draw,
 * charging stretches and the window they lie in. A table holds the samples of each case beside the
 * expected runs and spans, and one loop feeds them through and compares the three results. Times
 * are written as seconds before a fixed instant, so the outcome does not depend on the clock.
 */
#include "insight/chargetrace.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// gtest finds PrintTo by the argument's namespace, so this overload has to stay outside the
// unnamed namespace below.
void PrintTo(const ChargePoint &point, std::ostream *out)
{
    *out << point.percent << " % at " << point.time;
}

void PrintTo(const TimeSpan &span, std::ostream *out)
{
    *out << '[' << span.from << ", " << span.to << ']';
}

namespace {

using State = platform::BatteryDetails::State;

constexpr qint64 Now = 1'800'000'000;

// A negative offset gives a time after Now: sample(-60, 40) lies one minute ahead and must be left
// out.
ChargeSample sample(qint64 secondsBeforeNow, std::optional<int> percent,
                    State state = State::Discharging)
{
    return {Now - secondsBeforeNow, percent, state, std::nullopt};
}

ChargePoint point(qint64 secondsBeforeNow, int percent)
{
    return {Now - secondsBeforeNow, percent};
}

// The earlier end comes first, so the larger offset does: span(240, 120) runs from Now - 240 to
// Now - 120.
TimeSpan span(qint64 fromSecondsBeforeNow, qint64 toSecondsBeforeNow)
{
    return {Now - fromSecondsBeforeNow, Now - toSecondsBeforeNow};
}

struct TraceCase
{
    const char *what;
    std::vector<ChargeSample> samples;
    std::vector<std::vector<ChargePoint>> runs;
    std::vector<TimeSpan> charging;
};

TEST(ChargeTraceTest, SplitsRunsAtGapsAndMarksChargingStretches)
{
    const State charging = State::Charging;
    // Samples 340 and 200 seconds back are 140 apart and split the run, while exactly 120 still
    // joins.
    const TraceCase cases[] = {
        {"a sample a minute makes one run",
         {sample(180, 50), sample(120, 51), sample(60, 52), sample(0, 53)},
         {{point(180, 50), point(120, 51), point(60, 52), point(0, 53)}},
         {}},
        {"more than two minutes apart breaks the line",
         {sample(400, 60), sample(340, 59), sample(200, 58), sample(140, 57)},
         {{point(400, 60), point(340, 59)}, {point(200, 58), point(140, 57)}},
         {}},
        {"one missed minute still joins",
         {sample(120, 60), sample(0, 59)},
         {{point(120, 60), point(0, 59)}},
         {}},
        {"only the day up to now, both ends included",
         {sample(TraceWindowSeconds + 1, 90), sample(TraceWindowSeconds, 89), sample(-60, 40)},
         {{point(TraceWindowSeconds, 89)}},
         {}},
        {"a charging stretch reaches the sample that ends it",
         {sample(300, 40), sample(240, 40, charging), sample(180, 41, charging), sample(120, 42),
          sample(60, 42)},
         {{point(300, 40), point(240, 40), point(180, 41), point(120, 42), point(60, 42)}},
         {span(240, 120)}},
        {"a gap ends a charging stretch",
         {sample(600, 40, charging), sample(540, 41, charging), sample(300, 50, charging),
          sample(240, 51, charging)},
         {{point(600, 40), point(540, 41)}, {point(300, 50), point(240, 51)}},
         {span(600, 540), span(300, 240)}},
        {"an unknown charge breaks the line but not the charging",
         {sample(180, 50, charging), sample(120, std::nullopt, charging), sample(60, 52, charging)},
         {{point(180, 50)}, {point(60, 52)}},
         {span(180, 60)}},
        {"samples out of order are put in order",
         {sample(60, 71), sample(120, 70)},
         {{point(120, 70), point(60, 71)}},
         {}},
    };
    for (const TraceCase &traceCase : cases) {
        const ChargeTrace trace = TraceCharge(traceCase.samples, Now);
        // The window depends on Now alone, so it is the same for every case.
        EXPECT_EQ(trace.window, span(TraceWindowSeconds, 0)) << traceCase.what;
        EXPECT_EQ(trace.runs, traceCase.runs) << traceCase.what;
        EXPECT_EQ(trace.charging, traceCase.charging) << traceCase.what;
    }
}

} // namespace
