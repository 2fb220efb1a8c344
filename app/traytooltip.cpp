/*
 * Builds a one-line tip from the product name, the charge when it is known, and either the
 * caller's insight text or a translated battery state.
 */
#include "traytooltip.h"

#include "lang/languages.h"

namespace {

QString stateText(const BatteryDisplay &display)
{
    // Tested first, so the state field counts only when there is a battery.
    if (!display.hasBattery)
        return TranslateString(u"on AC power"_qs);
    switch (display.state) {
    case BatteryDisplay::State::Charging:
        return TranslateString(u"charging"_qs);
    case BatteryDisplay::State::Discharging:
        return TranslateString(u"discharging"_qs);
    case BatteryDisplay::State::FullyCharged:
        return TranslateString(u"fully charged"_qs);
    case BatteryDisplay::State::Unknown:
        break;
    }
    return TranslateString(u"state unknown"_qs);
}

} // namespace

QString TrayToolTip(const QString &product, const BatteryDisplay &display, const QString &insight)
{
    QString text = product + u" — "_qs;
    // A reading of unknown charge shows "?" in the window; the tip says only what is known.
    const bool chargeKnown = display.hasBattery && display.percentText != u"?"_qs;
    if (chargeKnown)
        text += QString::number(display.gaugeProgress) + u" %, "_qs;
    // The insight replaces the state only beside a known charge: at 80 while charging, an empty
    // insight gives "80 %, charging" after the dash.
    return text + (chargeKnown && !insight.isEmpty() ? insight : stateText(display));
}
