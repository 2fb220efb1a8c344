/*
 * Turns one power reading into the texts, colour and state to show, keeping nothing between calls.
 * The first case that fits decides, so their order matters.
 */
#include "batterydisplay.h"

using platform::PowerSource;
using Tone = BatteryDisplay::Tone;
using State = BatteryDisplay::State;

BatteryDisplay DisplayOf(const platform::PowerStatus &status)
{
    if (!status.hasBattery)
        return {false, 0, QString(), u"AC Power"_qs, Tone::Black, State::Unknown};

    BatteryDisplay display;
    // This stays when the charge is unknown, with the gauge at 0. On mains and charging, the
    // status can still say "Charging" beside it.
    display.percentText = u"?"_qs;
    if (status.percent) {
        display.gaugeProgress = *status.percent;
        display.percentText = QString::number(*status.percent) + u'%';
    }
    const bool onMains = status.source == PowerSource::Mains;
    if (!status.percent && status.source == PowerSource::Unknown) {
        // A reading that told nothing claims no power state either.
        display.statusText = u"?"_qs;
    } else if (status.percent && *status.percent >= 100 && onMains) {
        // Tested before charging, so 100 % on mains shows this even while the battery still
        // reports that it takes charge.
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
