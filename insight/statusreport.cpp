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
using Level = platform::DeviceDetails::Level;

constexpr qsizetype LineWidth = 80;
constexpr qsizetype LongestName = 32;
const QString Continuation = u"  "_qs;

// A supply's name is its folder's, which may hold anything but '/': on a terminal, an escape
// sequence or a line break in it would act instead of showing. A name of up to 255 bytes is
// shortened to fit a line, keeping both ends, which tell supplies apart.
QString shortened(const QString &label)
{
    QString shown = ControlCharactersReplaced(label);
    if (shown.size() > LongestName) {
        const qsizetype kept = (LongestName - 1) / 2;
        shown = shown.left(kept) + u'\u2026' + shown.right(LongestName - 1 - kept);
    }
    return shown;
}

// Without its surrounding spaces: a line that starts with spaces goes on the line before.
QString lineStart(const QString &name)
{
    return shortened(name.trimmed()) + u": "_qs;
}

// The parts after the start, joined by commas, going on after a comma on a new line where the
// line, with the comma that may follow, would pass the terminal's width.
QString wrapped(QString line, const QStringList &parts)
{
    QString text;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const QString &part = parts[index];
        if (index == 0) {
            line += part;
        } else if (line.size() + 2 + part.size() + (index + 1 < parts.size() ? 1 : 0)
                   <= LineWidth) {
            line += u", "_qs + part;
        } else {
            text += line + u",\n"_qs;
            line = Continuation + part;
        }
    }
    return text + line + u'\n';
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
    return wrapped(lineStart(figures.name), parts);
}

QJsonValue levelName(Level level)
{
    switch (level) {
    case Level::Critical:
        return u"critical"_qs;
    case Level::Low:
        return u"low"_qs;
    case Level::Normal:
        return u"normal"_qs;
    case Level::High:
        return u"high"_qs;
    case Level::Full:
        return u"full"_qs;
    case Level::Unknown:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

// The level words in the user's language; literal, so that the language files' check finds them.
QString levelText(Level level)
{
    switch (level) {
    case Level::Critical:
        return TranslateString(u"level critical"_qs);
    case Level::Low:
        return TranslateString(u"level low"_qs);
    case Level::Normal:
        return TranslateString(u"level normal"_qs);
    case Level::High:
        return TranslateString(u"level high"_qs);
    case Level::Full:
        return TranslateString(u"level full"_qs);
    case Level::Unknown:
        break;
    }
    return {};
}

QString deviceLine(const platform::DeviceDetails &device)
{
    QStringList parts;
    if (!device.model.isEmpty())
        parts.append(shortened(device.model));
    if (device.percent)
        parts.append(QString::number(*device.percent) + u" %"_qs);
    else if (const QString level = levelText(device.level); !level.isEmpty())
        parts.append(level);
    BatteryFigures figures;
    figures.state = device.state;
    parts.append(StateText(figures));
    return wrapped(lineStart(device.name), parts);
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

QJsonObject jsonDevice(const platform::DeviceDetails &device)
{
    return {
        {u"name"_qs, device.name},
        {u"model"_qs, jsonText(device.model)},
        {u"percent"_qs, jsonNumber(device.percent)},
        {u"level"_qs, levelName(device.level)},
        {u"state"_qs, stateName(device.state)},
    };
}

} // namespace

QString StatusText(const InsightReport &report)
{
    QString text = report.batteries.empty()
                       ? lineStart(report.system.name) + TranslateString(u"no battery"_qs) + u'\n'
                       : statusLine(report.system);
    for (const BatteryFigures &battery : report.batteries)
        text += statusLine(battery);
    for (const platform::DeviceDetails &device : report.devices)
        text += deviceLine(device);
    return text;
}

QByteArray StatusJson(const InsightReport &report)
{
    QJsonArray batteries;
    for (const BatteryFigures &battery : report.batteries)
        batteries.append(jsonEntry(battery));
    QJsonArray devices;
    for (const platform::DeviceDetails &device : report.devices)
        devices.append(jsonDevice(device));
    const QJsonObject whole{{u"system"_qs, jsonEntry(report.system)},
                            {u"batteries"_qs, batteries},
                            {u"devices"_qs, devices}};
    return QJsonDocument(whole).toJson(QJsonDocument::Compact) + '\n';
}
