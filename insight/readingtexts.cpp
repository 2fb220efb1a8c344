/*
 * Gives the rows of the readings table their titles and cell texts. ReadingText picks the figure
 * for a row and hands it to a small helper, which formats it or falls back to the one word for
 * unknown. The wording of states, times and units comes from the functions shared with the tray
 * and the status line, so the table agrees with them.
 */
#include "readingtexts.h"

#include "figuretexts.h"
#include "lang/languages.h"

namespace {

QString unknownText()
{
    return TranslateString(u"Unknown"_qs);
}

QString percentText(std::optional<int> percent)
{
    return percent ? QString::number(*percent) + u" %"_qs : unknownText();
}

QString quantityText(std::optional<double> value, QString (*text)(double))
{
    // The formatter is called only with a value that is there, so WattsText and WattHoursText need
    // no case for a missing one.
    return value ? text(*value) : unknownText();
}

QString nameText(const QString &name)
{
    return name.isEmpty() ? unknownText() : name;
}

// The words the tray and the status line use, as the start of a table cell.
QString cellText(QString text)
{
    // An empty text has no first character to change.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString timeRemainingText(const BatteryFigures &figures)
{
    const QString text = TimeRemainingText(figures);
    // TimeRemainingText says nothing when neither time is known, but a table cell needs a word.
    return text.isEmpty() ? unknownText() : text;
}

QString healthText(const BatteryFigures &figures)
{
    // The cycles are added even when the health is not known: "91 % (120 cycles)", but also
    // "Unknown (120 cycles)".
    const QString health = percentText(figures.healthPercent);
    if (!figures.cycleCount)
        return health;
    return health + u' ' + CycleCountText(*figures.cycleCount);
}

} // namespace

QString ReadingTitle(Reading reading)
{
    // There is no default case, so that a compiler that checks switches over enums can point out a
    // new row without a title. Such a row also needs a case in ReadingText and a place in
    // AllReadings.
    switch (reading) {
    case Reading::Charge:
        return TranslateString(u"Charge"_qs);
    case Reading::State:
        return TranslateString(u"State"_qs);
    case Reading::TimeRemaining:
        return TranslateString(u"Time remaining"_qs);
    case Reading::PowerDraw:
        return TranslateString(u"Power draw"_qs);
    case Reading::EnergyNow:
        return TranslateString(u"Energy now"_qs);
    case Reading::EnergyFull:
        return TranslateString(u"Energy when full"_qs);
    case Reading::EnergyDesign:
        return TranslateString(u"Design energy"_qs);
    case Reading::Health:
        return TranslateString(u"Health"_qs);
    case Reading::ChargeLimit:
        return TranslateString(u"Charge limit"_qs);
    case Reading::Technology:
        return TranslateString(u"Technology"_qs);
    case Reading::Manufacturer:
        return TranslateString(u"Manufacturer"_qs);
    case Reading::Model:
        return TranslateString(u"Model"_qs);
    }
    return {};
}

QString ReadingText(Reading reading, const BatteryFigures &figures)
{
    switch (reading) {
    case Reading::Charge:
        return percentText(figures.percent);
    case Reading::State:
        // StateText has its own words for an unknown state, so this cell then shows "State
        // unknown", not "Unknown".
        return cellText(StateText(figures));
    case Reading::TimeRemaining:
        return timeRemainingText(figures);
    case Reading::PowerDraw:
        return quantityText(figures.powerW, WattsText);
    case Reading::EnergyNow:
        return quantityText(figures.energyNowWh, WattHoursText);
    case Reading::EnergyFull:
        return quantityText(figures.energyFullWh, WattHoursText);
    case Reading::EnergyDesign:
        return quantityText(figures.energyFullDesignWh, WattHoursText);
    case Reading::Health:
        return healthText(figures);
    case Reading::ChargeLimit:
        return percentText(figures.chargeLimitPercent);
    case Reading::Technology:
        return nameText(figures.technology);
    case Reading::Manufacturer:
        return nameText(figures.manufacturer);
    case Reading::Model:
        return nameText(figures.model);
    }
    return {};
}
