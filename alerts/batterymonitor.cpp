#include "batterymonitor.h"

using platform::PowerSource;
using platform::PowerStatus;
using Tone = BatteryDisplay::Tone;
using State = BatteryDisplay::State;

BatteryMonitor::BatteryMonitor(std::unique_ptr<platform::PowerStatusReader> reader, QObject *parent)
    : QObject(parent)
    , m_reader(std::move(reader))
    , Timer1(this)
    , TimerFullyCharged(this)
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
    m_fullEnabled = enabled;
    m_fullLevel = level;
}

void BatteryMonitor::setLowAlert(bool enabled, int level)
{
    m_lowEnabled = enabled;
    m_lowLevel = level;
}

void BatteryMonitor::start()
{
    Timer1.start();
}

void BatteryMonitor::Timer1Timer()
{
    const std::optional<PowerStatus> status = m_reader->read();
    if (status)
        show(evaluate(*status));
    emit readingTaken(status);
}

BatteryDisplay BatteryMonitor::evaluate(const PowerStatus &status)
{
    const bool onMains = status.source == PowerSource::Mains;
    if (!onMains && m_state == AlertState::FullRepeating)
        m_state = AlertState::Idle;

    if (!status.hasBattery) {
        // A battery taken out cannot be full: the repeat stops at its next tick.
        m_state = AlertState::Idle;
        return {false, 0, QString(), u"AC Power"_qs, Tone::Black, State::Unknown};
    }

    BatteryDisplay display;
    display.percentText = u"?"_qs;
    // An unknown charge can neither raise nor hide an alert: the rules wait for a trusted value.
    m_chargeKnown = status.percent.has_value();
    if (m_chargeKnown) {
        BatteryPercent = *status.percent;
        applyFullRule(onMains);
        applyLowRule();
        LastPercent = BatteryPercent;
        display.gaugeProgress = BatteryPercent;
        display.percentText = QString::number(BatteryPercent) + u'%';
    }

    if (!m_chargeKnown && status.source == PowerSource::Unknown) {
        // A reading that told nothing claims no power state either.
        display.statusText = u"?"_qs;
    } else if (m_chargeKnown && BatteryPercent >= 100 && onMains) {
        display.statusText = u"Fully Charged"_qs;
        display.statusTone = Tone::Green;
        display.state = State::FullyCharged;
    } else if (onMains && status.charging) {
        display.statusText = u"Charging"_qs;
        display.statusTone = Tone::Green;
        display.state = State::Charging;
    } else {
        display.statusText = u"Discharging"_qs;
        display.statusTone = Tone::Red;
        display.state = State::Discharging;
    }
    return display;
}

void BatteryMonitor::applyFullRule(bool onMains)
{
    if (!m_fullEnabled || !onMains)
        return;
    if (m_fullLevel > BatteryPercent) {
        m_state = AlertState::Idle;
        TimerFullyCharged.stop();
        return;
    }
    m_state = AlertState::FullRepeating;
    if (BatteryPercent > LastPercent)
        TimerFullyChargedTimer();
    // A running repeat keeps its rhythm.
    if (!TimerFullyCharged.isActive())
        TimerFullyCharged.start();
}

void BatteryMonitor::applyLowRule()
{
    const bool atLowLevel = m_lowEnabled && m_lowLevel >= BatteryPercent;
    if (atLowLevel && BatteryPercent < LastPercent)
        emit alert(AlertKind::Low, BatteryPercent);
    if (m_state != AlertState::FullRepeating)
        m_state = atLowLevel ? AlertState::LowTracking : AlertState::Idle;
}

bool BatteryMonitor::isDue(AlertKind kind) const
{
    if (kind == AlertKind::Full)
        return m_fullEnabled && m_state == AlertState::FullRepeating;
    return m_lowEnabled && m_state == AlertState::LowTracking;
}

void BatteryMonitor::show(const BatteryDisplay &display)
{
    if (m_shown == display)
        return;
    m_shown = display;
    emit displayChanged(display);
}

void BatteryMonitor::TimerFullyChargedTimer()
{
    if (m_state != AlertState::FullRepeating) {
        TimerFullyCharged.stop();
        return;
    }
    // While the charge is unknown the repeat keeps its rhythm without alerting.
    if (m_fullEnabled && m_chargeKnown)
        emit alert(AlertKind::Full, BatteryPercent);
}
