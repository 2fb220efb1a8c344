/*
 * Wires the battery monitor, the critical level's rule and the pause to the output and the
 * system's power manager, and holds the few decisions that need more than one of them. Each
 * reading can raise an alert, which passes the pause, and also feeds the critical rule and takes
 * down alerts that are out of date. The countdown bypasses the pause and ends in a power request
 * that takes a fresh reading before it goes ahead.
 */
#include "alertdesk.h"

#include "powerrequest.h"

#include "base/programlog.h"

// The order of the members in the header matters: the critical rule's starting state calls
// wallSeconds() and asks the memory, so the wall clock and the memory must be declared before it.
AlertDesk::AlertDesk(std::unique_ptr<platform::PowerStatusReader> reader,
                     std::unique_ptr<AlertOutput> output,
                     std::unique_ptr<platform::SystemPower> power, CriticalLevelMemory memory,
                     Clocks clocks, QObject *parent)
    : QObject(parent)
    , m_output(std::move(output))
    , m_power(std::move(power))
    , m_memory(std::move(memory))
    , m_wallClock(std::move(clocks.wall))
    , m_monitor(new BatteryMonitor(std::move(reader), this))
    , m_critical(new CriticalLevelRule(std::move(clocks.steady),
                                       m_memory.heldDisarmed(wallSeconds())
                                           ? CriticalLevelRule::State::Disarmed
                                           : CriticalLevelRule::State::Armed,
                                       this))
    , m_pause(new AlertPause(m_wallClock, this))
{
    connect(m_monitor, &BatteryMonitor::alert, this, &AlertDesk::present);
    connect(m_pause, &AlertPause::ended, this, &AlertDesk::presentHeld);
    connect(m_monitor, &BatteryMonitor::readingTaken, m_critical, &CriticalLevelRule::take);
    connect(m_monitor, &BatteryMonitor::readingTaken, this, &AlertDesk::withdrawStale);
    // The countdown warns of what the program is about to do: the pause holds none of it back.
    connect(m_critical, &CriticalLevelRule::countdownStarted, this,
            [this](CriticalAction action, int secondsLeft) {
                // The cancel callback may be kept by the output until the countdown ends; it
                // refers to the rule, which outlives the output.
                m_output->startCountdown(action, secondsLeft, [this] { m_critical->cancel(); });
            });
    connect(m_critical, &CriticalLevelRule::countdownChanged, this,
            [this](int secondsLeft) { m_output->showCountdown(secondsLeft); });
    connect(m_critical, &CriticalLevelRule::countdownEnded, this,
            [this] { m_output->endCountdown(); });
    connect(m_critical, &CriticalLevelRule::actionDue, this, &AlertDesk::takeCriticalAction);
    connect(m_critical, &CriticalLevelRule::stateChanged, this, &AlertDesk::keepCriticalState);
    m_power->setResumed([this] { wake(); });
}

// The output and the power manager are destroyed first, as members; the monitor, the rule and the
// pause are children and go later, in QObject's destructor.
AlertDesk::~AlertDesk() = default;

void AlertDesk::setChoices(const AlertChoices &choices)
{
    // The choices are not kept here, so a new one that a rule depends on must be handed on in this
    // method.
    m_monitor->setFullAlert(choices.full.enabled, choices.full.level);
    m_monitor->setLowAlert(choices.low.enabled, choices.low.level);
    m_critical->setChoice(choices.criticalAction, choices.criticalLevel);
    m_output->setChoices(choices);
}

void AlertDesk::setChargeLimitNotice(const std::optional<ChargeLimitNotice> &notice)
{
    // An empty value also drops a notice still waiting for the pause to end.
    m_chargeLimit = notice;
    tellChargeLimit();
}

void AlertDesk::present(AlertKind kind, int percent)
{
    // The percentage of an alert held back is not kept; presentHeld shows the charge as it is by
    // then.
    if (m_pause->lets(kind))
        m_output->present(kind, percent);
}

// Nothing stays on the screen that no longer holds: a full alert once the machine leaves mains
// or the charge falls below its level, a low alert once mains power is back.
void AlertDesk::withdrawStale()
{
    if (!m_monitor->isDue(AlertKind::Full))
        m_output->withdraw(AlertKind::Full);
    // The low alert goes by mains power alone, so a change of charge on battery leaves it up. Both
    // withdrawals can repeat at every reading, whether or not anything is shown.
    if (m_monitor->onMains())
        m_output->withdraw(AlertKind::Low);
}

void AlertDesk::presentHeld(const QList<AlertKind> &held)
{
    for (const AlertKind kind : held) {
        // A full alert held before the charger was unplugged is dropped here, as it is no longer
        // due.
        if (m_monitor->isDue(kind))
            m_output->present(kind, m_monitor->batteryPercent());
    }
    tellChargeLimit();
}

void AlertDesk::tellChargeLimit()
{
    // The pause must already count as over when its ended signal arrives, or the waiting notice
    // would be put off again.
    if (m_chargeLimitTold || !m_chargeLimit || m_pause->isPaused())
        return;
    m_chargeLimitTold = true;
    m_output->ModernNotificationGoster(ChargeLimitNotice::title(), m_chargeLimit->firstLine(),
                                       m_chargeLimit->secondLine());
}

void AlertDesk::takeCriticalAction(CriticalAction action)
{
    const std::optional<platform::PowerAction> powerAction = PowerActionOf(action);
    if (!powerAction)
        return;
    // The answer may come after this method has returned, so the action is captured by value.
    RequestPowerAction(
        *m_power, *powerAction, [this] { return stillOnBattery(); },
        [this, powerAction = *powerAction](PowerRequestOutcome outcome) {
            // These two outcomes need no word to the user: the action was accepted, or mains power
            // came back. Any other is logged and shown.
            if (outcome == PowerRequestOutcome::Taken
                || outcome == PowerRequestOutcome::NoLongerDue)
                return;
            const QString cannot = CannotLine(powerAction);
            const QString reason = ReasonLine(outcome);
            qCWarning(lcPower).noquote() << logLine(cannot + u": "_qs + reason);
            m_output->presentRefusal(cannot, reason);
        });
}

bool AlertDesk::stillOnBattery()
{
    m_monitor->Timer1Timer();
    return !m_monitor->onMains();
}

void AlertDesk::keepCriticalState(CriticalLevelRule::State state)
{
    switch (state) {
    case CriticalLevelRule::State::Armed:
        m_memory.forget();
        break;
    case CriticalLevelRule::State::CountingDown:
        // Nothing is written during the countdown, so a run that ends in the middle of one leaves
        // the memory as it was before.
        break;
    case CriticalLevelRule::State::Disarmed:
        // Wall time is stored because the steady clock's values mean nothing to the next run,
        // whose constructor checks this entry.
        m_memory.rememberDisarmed(wallSeconds());
        break;
    }
}

// The pause is checked before the reading, so that an alert the reading raises is not held by a
// pause that ran out during the sleep.
void AlertDesk::wake()
{
    // The pause's hour is counted on the wall clock, which ran on while the machine slept.
    m_pause->check();
    // Now rather than at the next tick: the charge may have fallen far in the sleep.
    m_monitor->Timer1Timer();
    emit resumed();
}

qint64 AlertDesk::wallSeconds() const
{
    using namespace std::chrono;
    // Fractions are cut off, so 1999 ms counts as 1 s.
    return duration_cast<seconds>(m_wallClock().time_since_epoch()).count();
}
