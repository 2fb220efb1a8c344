/*
 * Takes a power reading on each tick, runs it through the full and low alert rules, and then tells
 * what to show. Timer1Timer() and a reading that ends late both come to take(), so the two are
 * handled alike. The rules compare each known charge with the last known one, kept in LastPercent.
 * A second timer repeats the full alert while its rule asks for it. Nothing is read until start()
 * is called.
 */
#include "batterymonitor.h"

using platform::PowerSource;
using platform::PowerStatus;

BatteryMonitor::BatteryMonitor(std::unique_ptr<platform::PowerStatusReader> reader, QObject *parent)
    : QObject(parent)
    , Timer1(this)
    , TimerFullyCharged(this)
    , m_read(ReadOf(std::move(reader)), ReadingBound, this,
             [this](const std::optional<PowerStatus> &status) { take(status); })
{
    // Qt rounds coarse timers to whole seconds: the repeat would drift by up to half a second.
    Timer1.setObjectName(u"Timer1"_qs);
    Timer1.setInterval(ReadingIntervalMs);
    Timer1.setTimerType(Qt::PreciseTimer);
    TimerFullyCharged.setObjectName(u"TimerFullyCharged"_qs);
    TimerFullyCharged.setInterval(RepeatIntervalMs);
    TimerFullyCharged.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &BatteryMonitor::Timer1Timer);
    connect(&TimerFullyCharged, &QTimer::timeout, this, &BatteryMonitor::TimerFullyChargedTimer);
}

BatteryMonitor::~BatteryMonitor() = default;

void BatteryMonitor::setFullAlert(bool enabled, int level)
{
    m_full.setChoice(enabled, level);
}

void BatteryMonitor::setLowAlert(bool enabled, int level)
{
    m_low.setChoice(enabled, level);
}

void BatteryMonitor::start()
{
    Timer1.start();
}

void BatteryMonitor::Timer1Timer()
{
    // The outer optional is empty when the reading has not ended in time; the callback given to
    // m_read takes it later. A reading that ended but told nothing is an empty inner optional, and
    // still goes to take().
    if (const auto status = m_read())
        take(*status);
}

void BatteryMonitor::take(const std::optional<PowerStatus> &status)
{
    if (status) {
        m_onMains = status->source == PowerSource::Mains;
        // Alerts are raised before the display changes, and readingTaken comes last.
        applyRules(*status);
        show(DisplayOf(*status));
    }
    emit readingTaken(status);
}

void BatteryMonitor::applyRules(const PowerStatus &status)
{
    if (!status.hasBattery) {
        m_full.clear();
        m_low.clear();
        return;
    }
    // An unknown charge can neither raise nor hide an alert: the rules wait for a trusted value.
    m_chargeKnown = status.percent.has_value();
    if (m_chargeKnown)
        BatteryPercent = *status.percent;
    switch (m_full.take(status.source == PowerSource::Mains, status.percent, LastPercent)) {
    case FullAlertRule::Due::Nothing:
        break;
    case FullAlertRule::Due::EndsNow:
        TimerFullyCharged.stop();
        break;
    case FullAlertRule::Due::AlertNow:
        // The first alert goes the same way as a repeat, so the checks made there hold for it too.
        TimerFullyChargedTimer();
        [[fallthrough]];
    case FullAlertRule::Due::Repeats:
        // A running repeat keeps its rhythm.
        if (!TimerFullyCharged.isActive())
            TimerFullyCharged.start();
        break;
    }
    if (!m_chargeKnown)
        return;
    if (m_low.take(BatteryPercent, LastPercent))
        emit alert(AlertKind::Low, BatteryPercent);
    // Set last, because both rules need the charge before this one: after 21, a reading of 20
    // gives m_low.take(20, 21). An unknown charge returns earlier and leaves 21 in place.
    LastPercent = BatteryPercent;
}

bool BatteryMonitor::isDue(AlertKind kind) const
{
    return kind == AlertKind::Full ? m_full.isDue() : m_low.isDue();
}

void BatteryMonitor::show(const BatteryDisplay &display)
{
    if (m_shown == display)
        return;
    // Before the first reading this is the default display, which has a battery. A first reading
    // without one therefore emits stateChanged() too. m_shown is set before the signals, so a slot
    // that calls display() gets the new one.
    const BatteryDisplay before = this->display();
    m_shown = display;
    emit displayChanged(display);
    if (display.state != before.state || display.hasBattery != before.hasBattery)
        emit stateChanged();
}

void BatteryMonitor::TimerFullyChargedTimer()
{
    if (m_full.state() != FullAlertRule::State::Repeating) {
        TimerFullyCharged.stop();
        return;
    }
    // While the charge is unknown the repeat keeps its rhythm without alerting.
    if (m_full.isEnabled() && m_chargeKnown)
        emit alert(AlertKind::Full, BatteryPercent);
}
