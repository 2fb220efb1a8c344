#include "statusreport.h"

#include "figuretexts.h"
#include "lang/languages.h"
#include "platform/controlcharacters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

using State = BatteryFigures::State;

// A supply's name is its folder's, which may hold anything but '/': on a terminal, an escape
// sequence or a line break in it would act instead of showing.
QString lineStart(const BatteryFigures &figures)
{
    return ControlCharactersReplaced(figures.name) + u": "_qs;
}

QString statusLine(const BatteryFigures &figures)
{
    QStringList parts;
    if (figures.percent)
        parts.append(QString::number(*figures.percent) + u" %"_qs);
    parts.append(StateText(figures));
    if (const QString time = TimeRemainingText(figures); !time.isEmpty())
        parts.append(time);
    if (figures.powerW)
        parts.append(WattsText(*figures.powerW));
    if (figures.healthPercent) {
        QString health = TranslateString(u"health %1 %"_qs).arg(*figures.healthPercent);
        if (figures.cycleCount)
            health += u' ' + CycleCountText(*figures.cycleCount);
        parts.append(health);
    }
    if (figures.chargeLimitPercent)
        parts.append(TranslateString(u"charge limit %1 %"_qs).arg(*figures.chargeLimitPercent));
    return lineStart(figures) + parts.join(u", "_qs);
}

QString stateName(State state)
{
    switch (state) {
    case State::Charging:
        return u"charging"_qs;
    case State::Discharging:
        return u"discharging"_qs;
    case State::Full:
        return u"full"_qs;
    case State::NotCharging:
        return u"not charging"_qs;
    case State::Unknown:
        break;
    }
    return u"unknown"_qs;
}

template <typename Number>
QJsonValue jsonNumber(const std::optional<Number> &value)
{
    return value ? QJsonValue(double(*value)) : QJsonValue(QJsonValue::Null);
}

// Two decimals are more than any battery measures. A figure too large to take hundredths of has
// none; one that is not a number is none known.
QJsonValue jsonRounded(const std::optional<double> &value)
{
    if (!value || !std::isfinite(*value))
        return QJsonValue(QJsonValue::Null);
    const double rounded = std::round(*value * 100) / 100;
    return std::isfinite(rounded) ? rounded : *value;
}

QJsonValue jsonText(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonObject jsonEntry(const BatteryFigures &figures)
{
    return {
        {u"name"_qs, figures.name},
        {u"percent"_qs, jsonNumber(figures.percent)},
        {u"state"_qs, stateName(figures.state)},
        {u"held_at_limit"_qs, figures.heldAtLimit},
        {u"energy_now_wh"_qs, jsonRounded(figures.energyNowWh)},
        {u"energy_full_wh"_qs, jsonRounded(figures.energyFullWh)},
        {u"energy_full_design_wh"_qs, jsonRounded(figures.energyFullDesignWh)},
        {u"power_w"_qs, jsonRounded(figures.powerW)},
        {u"seconds_to_empty"_qs, jsonNumber(figures.secondsToEmpty)},
        {u"seconds_to_full"_qs, jsonNumber(figures.secondsToFull)},
        {u"health_percent"_qs, jsonNumber(figures.healthPercent)},
        {u"cycle_count"_qs, jsonNumber(figures.cycleCount)},
        {u"charge_limit_percent"_qs, jsonNumber(figures.chargeLimitPercent)},
        {u"technology"_qs, jsonText(figures.technology)},
        {u"manufacturer"_qs, jsonText(figures.manufacturer)},
        {u"model"_qs, jsonText(figures.model)},
    };
}

} // namespace

QString StatusText(const InsightReport &report)
{
    if (report.batteries.empty())
        return lineStart(report.system) + TranslateString(u"no battery"_qs) + u'\n';
    QString text = statusLine(report.system) + u'\n';
    for (const BatteryFigures &battery : report.batteries)
        text += statusLine(battery) + u'\n';
    return text;
}

QByteArray StatusJson(const InsightReport &report)
{
    QJsonArray batteries;
    for (const BatteryFigures &battery : report.batteries)
        batteries.append(jsonEntry(battery));
    const QJsonObject whole{{u"system"_qs, jsonEntry(report.system)}, {u"batteries"_qs, batteries}};
    return QJsonDocument(whole).toJson(QJsonDocument::Compact) + '\n';
}
