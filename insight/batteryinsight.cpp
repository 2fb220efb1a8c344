/*
 * Turns battery readings into reports with times remaining, and announces a report when it differs
 * from the last. Readings at once and late ones both go through take(), which feeds the draw
 * average, estimates the times, samples the history and then publishes. start() comes first, so
 * that the slope estimate and the sample spacing carry on from the stored history.
 */
#include "batteryinsight.h"

#include "timeremaining.h"

#include <utility>

void EstimateTimes(InsightReport &report, std::optional<double> systemDrawW,
                   const std::vector<ChargeSample> &history, qint64 now)
{
    for (BatteryFigures &battery : report.batteries)
        TimeRemaining::apply(battery, battery.powerW);
    BatteryFigures &system = report.system;
    TimeRemaining::apply(system, systemDrawW);
    // The slope stands in only when the reading has no power figure. With a figure but no average
    // yet, the time is left as apply() set it.
    if (!system.powerW) {
        if (const auto seconds = TimeRemaining::fromSlope(history, now, system)) {
            if (system.state == BatteryFigures::State::Discharging)
                system.secondsToEmpty = seconds;
            else
                system.secondsToFull = seconds;
        }
    }
    // A lone battery is the system: one time for both, wherever it is shown.
    if (report.batteries.size() == 1) {
        // This overwrites the estimate made from the battery's own draw in the loop above, even
        // with an absent time.
        report.batteries.front().secondsToEmpty = system.secondsToEmpty;
        report.batteries.front().secondsToFull = system.secondsToFull;
    }
}

BatteryInsight::BatteryInsight(std::unique_ptr<platform::BatteryDetailsReader> reader,
                               ChargeHistory history, Clock clock, QObject *parent)
    : QObject(parent)
    , m_history(std::move(history))
    , m_clock(std::move(clock))
    , m_read(ReadOf(std::move(reader)), ReadingBound, this,
             [this](const std::optional<platform::PowerDetails> &details) {
                 // A result handed over by this callback is stamped with the time of its arrival,
                 // not of its request.
                 take(details, m_clock());
             })
{
}

BatteryInsight::~BatteryInsight() = default;

void BatteryInsight::start()
{
    m_history.load(m_clock());
    // Started 20 seconds after the last stored sample, the program waits until 60 have passed
    // before it adds another.
    if (!m_history.recent().empty())
        m_lastSampleTime = m_history.recent().back().time;
    readNow();
}

void BatteryInsight::tick()
{
    const qint64 now = m_clock();
    // Without the check for a clock set back, a step of an hour would stop the readings for about
    // that long.
    if (!m_lastReadingTime || now - *m_lastReadingTime >= m_readingInterval
        || now < *m_lastReadingTime)
        readNow();
}

void BatteryInsight::readNow()
{
    const qint64 now = m_clock();
    m_lastReadingTime = now;
    // Two layers of optional: the outer is empty when this call has no result to give, the inner
    // when the reader found no details.
    if (const auto details = m_read())
        take(*details, now);
}

void BatteryInsight::take(const std::optional<platform::PowerDetails> &details, qint64 now)
{
    if (!details)
        return;
    InsightReport report = FiguresOf(*details);
    // Added before the estimate, so that the average includes this reading.
    m_draw.add(now, report.system.state, report.system.powerW);
    EstimateTimes(report, m_draw.average(), m_history.recent(), now);
    // A machine without a battery has no charge to keep a history of.
    if (details->summary.hasBattery)
        sample(report.system, now);
    // An empty m_report differs from any report, so the first is always announced. Slots of
    // historyChanged, emitted by sample() above, still find the previous report.
    if (report != m_report) {
        m_report = std::move(report);
        emit reportChanged(*m_report);
    }
}

// A sleeping machine takes no samples: the first after it wakes leaves a gap.
void BatteryInsight::sample(const BatteryFigures &system, qint64 now)
{
    if (m_lastSampleTime && now - *m_lastSampleTime < SampleIntervalSeconds
        && now >= *m_lastSampleTime)
        return;
    m_lastSampleTime = now;
    m_history.addSample({now, system.percent, system.state, system.powerW});
    emit historyChanged();
}
