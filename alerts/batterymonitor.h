#pragma once

#include "alertkind.h"
#include "base/boundedread.h"
#include "batterydisplay.h"
#include "fullalertrule.h"
#include "lowalertrule.h"
#include "platform/powerstatus.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

// Reads the power status once a second, tells what to show, and puts each reading to the two
// alert rules of the laptop's battery: "Full Battery" (see FullAlertRule), repeated by its timer,
// and "Low Battery" (see LowAlertRule). A reading of unknown charge shows "?" and raises no alert,
// not even a repeat; the rules go on from the last charge they trusted. Once a reading has taken
// longer than ReadingBound (a driver stuck on its embedded controller), they are made on a thread
// of their own (see BoundedRead): a slow one is taken when it ends, the ticks start no other
// meanwhile, and the last reading stays shown while the thread is free.
class BatteryMonitor final : public QObject
{
    Q_OBJECT

public:
    static constexpr int ReadingIntervalMs = 1000;
    static constexpr int RepeatIntervalMs = 30000;
    static constexpr std::chrono::milliseconds ReadingBound{200};

    explicit BatteryMonitor(std::unique_ptr<platform::PowerStatusReader> reader,
                            QObject *parent = nullptr);
    ~BatteryMonitor() override;

    // The alert settings as the main window's controls hold them; used from the next reading on.
    void setFullAlert(bool enabled, int level);
    void setLowAlert(bool enabled, int level);

    // Starts the readings, one a second.
    void start();

    // One reading and the alert rules, unless the reading runs past its bound: then once it ends.
    void Timer1Timer();
    // The repeat of the full alert, or the repeat timer stops itself.
    void TimerFullyChargedTimer();

    int batteryPercent() const { return BatteryPercent; }
    int lastPercent() const { return LastPercent; }
    const FullAlertRule &fullRule() const { return m_full; }
    const LowAlertRule &lowRule() const { return m_low; }
    // Whether the rules would raise that alert now: the full one while it repeats, the low one
    // while the charge is at or below its level.
    bool isDue(AlertKind kind) const;
    // Whether the latest reading found the machine on mains.
    bool onMains() const { return m_onMains; }
    // The latest display told; the default one before the first reading.
    BatteryDisplay display() const { return m_shown.value_or(BatteryDisplay{}); }

signals:
    // Only when what to show differs from the last display; the first reading always tells.
    void displayChanged(const BatteryDisplay &display);
    // With the display: the power state it tells (or whether there is a battery) is another.
    void stateChanged();
    // The charge to report is the latest trusted one.
    void alert(AlertKind kind, int percent);
    // After each reading, with the status read (none: the machine told none): what else runs on
    // the program's clock rides on it, with no wake-up of its own.
    void readingTaken(const std::optional<platform::PowerStatus> &status);

private:
    Q_DISABLE_COPY_MOVE(BatteryMonitor)

    void take(const std::optional<platform::PowerStatus> &status);
    void applyRules(const platform::PowerStatus &status);
    void show(const BatteryDisplay &display);

    QTimer Timer1;
    QTimer TimerFullyCharged;
    FullAlertRule m_full;
    LowAlertRule m_low;

    int BatteryPercent = -1;
    int LastPercent = -1;
    bool m_chargeKnown = false; // the latest reading of a battery told the charge
    bool m_onMains = false;
    std::optional<BatteryDisplay> m_shown;
    // Last, so gone first: no reading ends late into the rest.
    BoundedRead<std::optional<platform::PowerStatus>> m_read;
};
