#pragma once

#include "alertkind.h"
#include "batterydisplay.h"
#include "platform/powerstatus.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

// Reads the power status once a second, tells what to show, and decides when the two alerts
// fire: "Full Battery" while on mains at or above the full level, at once on each rise and
// every 30 seconds; "Low Battery" at each drop to a new value at or below the low level.
// A reading of unknown charge shows "?" and raises no alert, not even a repeat; the rules go on
// from the last charge they trusted.
class BatteryMonitor final : public QObject
{
    Q_OBJECT

public:
    static constexpr int ReadingIntervalMs = 1000;
    static constexpr int RepeatIntervalMs = 30000;

    // Where the alert rules stand after the latest trusted charge.
    enum class AlertState {
        Idle,          // no alert is due
        FullRepeating, // on mains at or above the full level: the full alert repeats every 30 s
        LowTracking,   // at or below the low level: each drop to a new value alerts
    };

    explicit BatteryMonitor(std::unique_ptr<platform::PowerStatusReader> reader,
                            QObject *parent = nullptr);
    ~BatteryMonitor() override;

    // The alert settings as the main window's controls hold them; used from the next reading on.
    void setFullAlert(bool enabled, int level);
    void setLowAlert(bool enabled, int level);

    // Starts the readings, one a second.
    void start();

    // One reading and the alert rules.
    void Timer1Timer();
    // The repeat of the full alert, or the repeat timer stops itself.
    void TimerFullyChargedTimer();

    int batteryPercent() const { return BatteryPercent; }
    int lastPercent() const { return LastPercent; }
    AlertState alertState() const { return m_state; }
    // Whether the rules would raise that alert now: the full one while it repeats, the low one
    // while the charge is at or below its level.
    bool isDue(AlertKind kind) const;

signals:
    // Only when what to show differs from the last display; the first reading always tells.
    void displayChanged(const BatteryDisplay &display);
    // The charge to report is the latest trusted one.
    void alert(AlertKind kind, int percent);
    // After each reading, with the status read (none: the machine told none): what else runs on
    // the program's clock rides on it, with no wake-up of its own.
    void readingTaken(const std::optional<platform::PowerStatus> &status);

private:
    Q_DISABLE_COPY_MOVE(BatteryMonitor)

    BatteryDisplay evaluate(const platform::PowerStatus &status);
    void applyFullRule(bool onMains);
    void applyLowRule();
    void show(const BatteryDisplay &display);

    std::unique_ptr<platform::PowerStatusReader> m_reader;
    QTimer Timer1;
    QTimer TimerFullyCharged;

    bool m_fullEnabled = false;
    int m_fullLevel = 90;
    bool m_lowEnabled = false;
    int m_lowLevel = 10;

    int BatteryPercent = -1;
    int LastPercent = -1;
    // The full alert's state wins: the levels' limits keep the two apart in the program.
    AlertState m_state = AlertState::Idle;
    bool m_chargeKnown = false; // the latest reading told the charge
    std::optional<BatteryDisplay> m_shown;
};
