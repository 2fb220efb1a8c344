/*
 * Puts battery figures into translated words; TimeRemainingText builds on DurationText, and the
 * others stand alone.
 */
#include "figuretexts.h"

#include "lang/languages.h"

QString DurationText(qint64 seconds)
{
    // To the nearest minute, without adding to seconds: any count of them is shown.
    const qint64 minutes = seconds / 60 + (seconds % 60 >= 30 ? 1 : 0);
    // Under 30 seconds, or negative. From 30 on it is rounded up to "1 min", and 3570 seconds make
    // 60 minutes, so "1 h" and not "60 min".
    if (minutes < 1)
        return TranslateString(u"less than 1 min"_qs);
    if (minutes < 60)
        return TranslateString(u"%1 min"_qs).arg(minutes);
    if (minutes % 60 == 0)
        return TranslateString(u"%1 h"_qs).arg(minutes / 60);
    return TranslateString(u"%1 h %2 min"_qs).arg(minutes / 60).arg(minutes % 60);
}

QString TimeRemainingText(const BatteryFigures &figures)
{
    // The time to empty wins should both be known.
    if (figures.secondsToEmpty)
        return TranslateString(u"%1 left"_qs).arg(DurationText(*figures.secondsToEmpty));
    if (figures.secondsToFull)
        return TranslateString(u"%1 until full"_qs).arg(DurationText(*figures.secondsToFull));
    return {};
}

QString StateText(const BatteryFigures &figures)
{
    using State = BatteryFigures::State;
    // Asked before the state, so a battery held at its limit is called that whatever state it
    // reports.
    if (figures.heldAtLimit)
        return TranslateString(u"held at the charge limit"_qs);
    switch (figures.state) {
    case State::Charging:
        return TranslateString(u"charging"_qs);
    case State::Discharging:
        return TranslateString(u"discharging"_qs);
    case State::Full:
        return TranslateString(u"fully charged"_qs);
    case State::NotCharging:
        return TranslateString(u"not charging"_qs);
    case State::Unknown:
        break;
    }
    // Outside the switch, so that a value that is none of the enumerators gets these words too.
    return TranslateString(u"state unknown"_qs);
}

QString CycleCountText(int cycles)
{
    return TranslateString(u"(%1 cycles)"_qs).arg(cycles);
}

QString WattsText(double watts)
{
    return QString::number(watts, 'f', 1) + u" W"_qs;
}

QString WattHoursText(double wattHours)
{
    return QString::number(wattHours, 'f', 1) + u" Wh"_qs;
}
