/*
 * Turns periodic power readings into a display value and two kinds of alert. Timer1 drives
 * Timer1Timer(), which takes a reading, runs the full and low rules on a known charge and then
 * emits displayChanged. The rules compare BatteryPercent with LastPercent, the known charge before
 * it. FullAlertActive links the readings to the second timer: a reading sets or clears it, and
 * TimerFullyChargedTimer() repeats the alert or stops itself by it.
 */
#include "batterymonitor.h"

using platform::PowerStatus;

namespace {

const QColor GaugeWhite(Qt::white);
const QColor NoBatteryBlue(0, 128, 255);
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);

} // namespace

BatteryMonitor::BatteryMonitor(std::unique_ptr<platform::PowerStatusReader> reader,
                               QObject *parent)
    : QObject(parent)
    , m_reader(std::move(reader))
    , Timer1(this)
    , TimerFullyCharged(this)
{
    Timer1.setObjectName(u"Timer1"_qs);
    Timer1.setInterval(ReadingIntervalMs);
    TimerFullyCharged.setObjectName(u"TimerFullyCharged"_qs);
    TimerFullyCharged.setInterval(RepeatIntervalMs);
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
    if (!status)
        return;

    const bool onMains = status->mainsStatus == PowerStatus::OnMains;
    // Clears the flag without stopping the timer: if mains return before its next tick, with the
    // charge still at the level, the repeat goes on in its old rhythm.
    if (!onMains)
        FullAlertActive = false;

    if (status->batteryFlags == PowerStatus::NoBattery) {
        // A battery taken out cannot be full: the repeat stops at its next tick.
        FullAlertActive = false;
        emit displayChanged({false, 0, NoBatteryBlue, QString(), u"AC Power"_qs, Qt::black});
        return;
    }

    const bool charging = onMains && (status->batteryFlags & PowerStatus::Charging);
    BatteryDisplay display{true, 0, GaugeWhite, u"?"_qs, QString(), QColor()};
    // An unknown charge can neither raise nor hide an alert: the rules wait for a trusted value.
    const bool known = status->batteryPercent <= 100;
    if (known) {
        BatteryPercent = status->batteryPercent;
        display.gaugeProgress = BatteryPercent;
        display.percentText = QString::number(BatteryPercent) + u'%';
        applyFullRule(onMains);
        applyLowRule();
        // Moved on after both rules; any earlier and they would see no rise or drop.
        LastPercent = BatteryPercent;
    }

    const bool full = known && BatteryPercent >= 100 && onMains;
    if (full) {
        display.statusText = u"Fully Charged"_qs;
        display.statusColor = Green;
    } else if (charging) {
        display.statusText = u"Charging"_qs;
        display.statusColor = Green;
    } else {
        display.statusText = u"Discharging"_qs;
        display.statusColor = Red;
    }
    emit displayChanged(display);
}

void BatteryMonitor::applyFullRule(bool onMains)
{
    if (!m_fullEnabled || !onMains)
        return;
    if (m_fullLevel > BatteryPercent) {
        FullAlertActive = false;
        TimerFullyCharged.stop();
        return;
    }
    FullAlertActive = true;
    // LastPercent starts at -1, so a first charge at the level counts as a rise. With level 90,
    // going from 89 to 90 alerts at once, while staying at 90 waits for the repeat.
    if (BatteryPercent > LastPercent)
        TimerFullyChargedTimer();
    // A running repeat keeps its rhythm.
    if (!TimerFullyCharged.isActive())
        TimerFullyCharged.start();
}

void BatteryMonitor::applyLowRule()
{
    // With level 10, a drop from 11 to 10 alerts, a second reading of 10 does not, and 9 alerts
    // again.
    if (m_lowEnabled && BatteryPercent < LastPercent && m_lowLevel >= BatteryPercent)
        emit alert(AlertKind::Low, BatteryPercent);
}

void BatteryMonitor::TimerFullyChargedTimer()
{
    if (!FullAlertActive) {
        TimerFullyCharged.stop();
        return;
    }
    // Switching the alert off leaves FullAlertActive as it was, so the timer may still tick; this
    // check keeps it silent.
    if (m_fullEnabled)
        emit alert(AlertKind::Full, BatteryPercent);
}
