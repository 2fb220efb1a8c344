#pragma once

#include "base/boundedread.h"
#include "batteryfigures.h"
#include "chargehistory.h"
#include "drawaverage.h"
#include "platform/batterydetails.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// Fills in the times remaining of a reading at now: each battery's from its own draw, the
// system's from systemDrawW (none: not known yet), or, where the machine tells no draw at all,
// from the slope of the charge in history. A lone battery takes the system's time.
void EstimateTimes(InsightReport &report, std::optional<double> systemDrawW,
                   const std::vector<ChargeSample> &history, qint64 now);

// Reads the batteries in full every half minute, or as often as the caller asks while someone
// looks (the alerts read their charge every second and need no more), keeps the system's draw
// averaged for a steady time remaining, and adds a sample to the charge history once a minute.
// It has no timer: the caller's reading timer ticks it, so that it costs the machine no wake-up
// of its own. Its readings are bounded as the battery monitor's are (see BoundedRead).
class BatteryInsight final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 IdleReadingIntervalSeconds = 30;
    static constexpr qint64 SampleIntervalSeconds = 60;
    static constexpr std::chrono::milliseconds ReadingBound{200};
    // Seconds since the epoch: the history's times, which outlive the run.
    using Clock = std::function<qint64()>;

    BatteryInsight(std::unique_ptr<platform::BatteryDetailsReader> reader, ChargeHistory history,
                   Clock clock, QObject *parent = nullptr);
    ~BatteryInsight() override;

    // Loads the history and reads at once.
    void start();
    // A tick of the caller's timer: a reading when the interval has passed by the clock since the
    // last (or the clock went back).
    void tick();
    void setReadingInterval(qint64 seconds) { m_readingInterval = seconds; }
    // One reading now: after a plug-in or an unplug, so that the report does not lag.
    void readNow();

    // None before the first reading and on a machine without power status.
    const std::optional<InsightReport> &report() const { return m_report; }
    const ChargeHistory &history() const { return m_history; }

signals:
    // Only when the report differs from the last.
    void reportChanged(const InsightReport &report);
    void historyChanged();

private:
    Q_DISABLE_COPY_MOVE(BatteryInsight)

    void take(const std::optional<platform::PowerDetails> &details, qint64 now);
    void sample(const BatteryFigures &system, qint64 now);

    ChargeHistory m_history;
    Clock m_clock;
    qint64 m_readingInterval = IdleReadingIntervalSeconds;
    std::optional<qint64> m_lastReadingTime;
    DrawAverage m_draw;
    std::optional<InsightReport> m_report;
    std::optional<qint64> m_lastSampleTime;
    // Last, so gone first: no reading ends late into the rest.
    BoundedRead<std::optional<platform::PowerDetails>> m_read;
};
