#include "readingtexts.h"

#include "lang/languages.h"

#include <algorithm>

namespace {

using State = BatteryFigures::State;

QString unknownText()
{
    return TranslateString(u"Unknown"_qs);
}

QString percentText(std::optional<int> percent)
{
    return percent ? QString::number(*percent) + u" %"_qs : unknownText();
}

// Watts and watt-hours, to a tenth.
QString quantityText(std::optional<double> value, QStringView unit)
{
    return value ? QString::number(*value, 'f', 1) + u' ' + unit : unknownText();
}

QString nameText(const QString &name)
{
    return name.isEmpty() ? unknownText() : name;
}

QString stateText(const BatteryFigures &figures)
{
    if (figures.heldAtLimit)
        return TranslateString(u"Held at the charge limit"_qs);
    switch (figures.state) {
    case State::Charging:
        return TranslateString(u"Charging"_qs);
    case State::Discharging:
        return TranslateString(u"Discharging"_qs);
    case State::Full:
        return TranslateString(u"Full"_qs);
    case State::NotCharging:
        return TranslateString(u"Not charging"_qs);
    case State::Unknown:
        break;
    }
    return unknownText();
}

// "2 h 10 min left", "40 min until full": to the nearest minute, and never "0 min" while time is
// left.
QString durationText(qint64 seconds, bool toFull)
{
    const qint64 minutes = std::max<qint64>(1, (seconds + 30) / 60);
    if (minutes < 60) {
        const QString text =
            toFull ? TranslateString(u"%1 min until full"_qs) : TranslateString(u"%1 min left"_qs);
        return text.arg(minutes);
    }
    const QString text = toFull ? TranslateString(u"%1 h %2 min until full"_qs)
                                : TranslateString(u"%1 h %2 min left"_qs);
    return text.arg(minutes / 60).arg(minutes % 60);
}

QString timeRemainingText(const BatteryFigures &figures)
{
    if (figures.secondsToEmpty)
        return durationText(*figures.secondsToEmpty, false);
    if (figures.secondsToFull)
        return durationText(*figures.secondsToFull, true);
    return unknownText();
}

QString healthText(const BatteryFigures &figures)
{
    const QString health = percentText(figures.healthPercent);
    if (!figures.cycleCount)
        return health;
    return health + u" ("_qs + TranslateString(u"cycles: %1"_qs).arg(*figures.cycleCount) + u')';
}

} // namespace

QString ReadingTitle(Reading reading)
{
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
        return stateText(figures);
    case Reading::TimeRemaining:
        return timeRemainingText(figures);
    case Reading::PowerDraw:
        return quantityText(figures.powerW, u"W");
    case Reading::EnergyNow:
        return quantityText(figures.energyNowWh, u"Wh");
    case Reading::EnergyFull:
        return quantityText(figures.energyFullWh, u"Wh");
    case Reading::EnergyDesign:
        return quantityText(figures.energyFullDesignWh, u"Wh");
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
