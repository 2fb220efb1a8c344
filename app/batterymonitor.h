#pragma once

#include "platform/powerstatus.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

// What the main window shows of one reading.
struct BatteryDisplay
{
    bool hasBattery = true;
    int gaugeProgress = 0;
    QColor gaugeBackground;
    QString percentText;
    QString statusText;
    QColor statusColor;

    friend bool operator==(const BatteryDisplay &, const BatteryDisplay &) = default;
};

enum class AlertKind { Low, Full };

// Reads the power status once a second, tells what to show, and decides when the two alerts
// fire: "Full Battery" while on mains at or above the full level, at once on each rise and
// every 30 seconds; "Low Battery" at each drop to a new value at or below the low level.
class BatteryMonitor final : public QObject
{
    Q_OBJECT

public:
    static constexpr int ReadingIntervalMs = 1000;
    static constexpr int RepeatIntervalMs = 30000;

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

signals:
    void displayChanged(const BatteryDisplay &display);
    // The charge to report is the latest trusted one.
    void alert(AlertKind kind, int percent);

private:
    Q_DISABLE_COPY_MOVE(BatteryMonitor)

    void applyFullRule(bool onMains);
    void applyLowRule();

    std::unique_ptr<platform::PowerStatusReader> m_reader;
    QTimer Timer1;
    QTimer TimerFullyCharged;

    bool m_fullEnabled = false;
    int m_fullLevel = 90;
    bool m_lowEnabled = false;
    int m_lowLevel = 10;

    int BatteryPercent = -1;
    int LastPercent = -1;
    bool FullAlertActive = false;
};
