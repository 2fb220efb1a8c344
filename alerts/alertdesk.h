#pragma once

#include "alertchoices.h"
#include "alertkind.h"
#include "alertoutput.h"
#include "alertpause.h"
#include "batterymonitor.h"
#include "criticallevelmemory.h"
#include "criticallevelrule.h"
#include "insight/chargelimitnotice.h"
#include "platform/powerstatus.h"
#include "platform/systempower.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

// The alerts as one desk: each reading of the battery monitor goes to the alert rules and the
// critical level's rule; what falls due is shown by the output unless the pause holds it back,
// and what the pause held comes when it ends, if still due. The charge-limit notice comes once a
// run. At the end of the critical level's countdown the system is asked for the action, unless
// mains power is back by its answer, and a refusal is shown; what the rule did in this discharge
// outlives a restart. The composition root and the views hear the rest from its parts.
class AlertDesk final : public QObject
{
    Q_OBJECT

public:
    struct Clocks
    {
        AlertPause::Clock wall;          // the pause's hour
        CriticalLevelRule::Clock steady; // the countdown's minute
    };

    // power: the system's power manager, which takes the critical level's action and tells when
    // the machine wakes. memory: what the critical level's rule did in this discharge, as the
    // last run left it.
    AlertDesk(std::unique_ptr<platform::PowerStatusReader> reader,
              std::unique_ptr<AlertOutput> output, std::unique_ptr<platform::SystemPower> power,
              CriticalLevelMemory memory, Clocks clocks, QObject *parent = nullptr);
    ~AlertDesk() override;

    // The user's choices, from the next reading and the next alert on.
    void setChoices(const AlertChoices &choices);
    // The charge-limit notice as it stands now; none while the firmware's limit lets the full
    // alert fire. It is told once a run: at once, or, when the alerts are paused then, when the
    // pause ends, as the battery may sit at the limit without its falling due again.
    void setChargeLimitNotice(const std::optional<ChargeLimitNotice> &notice);

    BatteryMonitor &monitor() const { return *m_monitor; }
    AlertPause &pause() const { return *m_pause; }
    const CriticalLevelRule &criticalLevel() const { return *m_critical; }

signals:
    // The machine woke from sleep; the desk has read the battery and looked at the pause's hour.
    void resumed();

private:
    Q_DISABLE_COPY_MOVE(AlertDesk)

    void present(AlertKind kind, int percent);
    void presentHeld(const QList<AlertKind> &held);
    void withdrawStale();
    void tellChargeLimit();
    void takeCriticalAction(CriticalAction action);
    // A fresh reading, as the system's answer may have been long in coming: false on mains.
    bool stillOnBattery();
    void keepCriticalState(CriticalLevelRule::State state);
    void wake();
    qint64 wallSeconds() const;

    const std::unique_ptr<AlertOutput> m_output;
    const std::unique_ptr<platform::SystemPower> m_power;
    CriticalLevelMemory m_memory;
    const AlertPause::Clock m_wallClock;
    BatteryMonitor *const m_monitor;
    CriticalLevelRule *const m_critical;
    AlertPause *const m_pause;
    std::optional<ChargeLimitNotice> m_chargeLimit;
    bool m_chargeLimitTold = false;
};
