// Fuzzes the status report's two forms with any report: names and labels as any bytes decode to
// (the readers decode them as UTF-8), any figures, NaN and the infinities included. The JSON is one
// line that parses back to the same names and figures, with null for what is unknown; the text
// starts a line for each entry, goes on only on indented lines, has no line wider than a
// terminal's 80 columns but for a lone figure wider than that, and no character of it but the line ends is a control character.

#include "insight/statusreport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using State = BatteryFigures::State;
using platform::DeviceDetails;

// Aborting makes the fuzzer stop at this input and report it. It also means that no step after a
// failed check runs, so the checks below can guard the lines that follow them, such as a count
// checked before its index is used.
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "status report: %s\n", what);
        std::abort();
    }
}

// At most 48 bytes. fromUtf8() puts U+FFFD for what is no valid UTF-8, so the string survives a
// trip through JSON unchanged; passing the size keeps NUL bytes inside it.
QString text(FuzzedDataProvider &input)
{
    const std::string bytes = input.ConsumeRandomLengthString(48);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// One flag tells whether the figure is there at all, then any value of the type may come, negative
// ones and both ends of its range included.
template <typename Integer>
std::optional<Integer> integer(FuzzedDataProvider &input)
{
    if (!input.ConsumeBool())
        return std::nullopt;
    return input.ConsumeIntegral<Integer>();
}

std::optional<double> real(FuzzedDataProvider &input)
{
    if (!input.ConsumeBool())
        return std::nullopt;
    // Taking the 64 bits as they are reaches each kind of double: NaN, the infinities, negative
    // zero and subnormal numbers.
    return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
}

// The order of these calls decides which bytes of the input become which figure, so moving or
// adding one gives inputs already kept another meaning.
BatteryFigures figures(FuzzedDataProvider &input)
{
    BatteryFigures figures;
    figures.name = text(input);
    figures.technology = text(input);
    figures.manufacturer = text(input);
    figures.model = text(input);
    figures.state = State(input.ConsumeIntegralInRange(int(State::Unknown), int(State::Full)));
    figures.heldAtLimit = input.ConsumeBool();
    figures.percent = integer<int>(input);
    figures.energyNowWh = real(input);
    figures.energyFullWh = real(input);
    figures.energyFullDesignWh = real(input);
    figures.powerW = real(input);
    figures.secondsToEmpty = integer<qint64>(input);
    figures.secondsToFull = integer<qint64>(input);
    figures.healthPercent = integer<int>(input);
    figures.cycleCount = integer<int>(input);
    figures.chargeLimitPercent = integer<int>(input);
    return figures;
}

DeviceDetails device(FuzzedDataProvider &input)
{
    DeviceDetails device;
    device.name = text(input);
    device.model = text(input);
    device.percent = integer<int>(input);
    device.level = DeviceDetails::Level(input.ConsumeIntegralInRange(
        int(DeviceDetails::Level::Unknown), int(DeviceDetails::Level::Full)));
    device.state = State(input.ConsumeIntegralInRange(int(State::Unknown), int(State::Full)));
    return device;
}

// An empty label is one not told.
void checkLabel(const QJsonValue &value, const QString &label)
{
    if (label.isEmpty())
        check(value.isNull(), "an empty label is not null");
    else
        check(value.isString() && value.toString() == label, "a label changed");
}

// Both sides are compared as doubles, since a qint64 beyond 2^53 may have no exact double:
// 9007199254740993 becomes 9007199254740992 on either side and still matches.
template <typename Integer>
void checkInteger(const QJsonValue &value, const std::optional<Integer> &figure)
{
    if (!figure)
        check(value.isNull(), "an unknown figure is not null");
    else
        check(value.isDouble() && value.toDouble() == double(*figure), "a figure changed");
}

// Rounded to hundredths; a figure that is not a number is none known.
void checkRounded(const QJsonValue &value, const std::optional<double> &figure)
{
    // JSON has no way to write NaN or an infinity, so these must come out as null, like a missing
    // figure.
    if (!figure || !std::isfinite(*figure)) {
        check(value.isNull(), "an unknown figure is not null");
        return;
    }
    check(value.isDouble(), "a known figure is not a number");
    // Rounding to hundredths moves a figure by at most 0.005, as 12.345 to 12.35. The second term
    // allows for the precision of a double, which outweighs that in big figures: near 1e17
    // neighbouring doubles are 16 apart, and the slack is about 100.
    const double slack = 0.005 + std::abs(*figure) * 1e-15;
    check(std::abs(value.toDouble() - *figure) <= slack,
          "a figure moved by more than its rounding");
}

void checkEntry(const QJsonValue &value, const BatteryFigures &figures)
{
    check(value.isObject(), "an entry is not an object");
    const QJsonObject entry = value.toObject();
    // The lookups below find a missing key, as it reads as undefined and not as null; the count
    // finds one too many. A key added to the report needs its own check here and a higher count.
    check(entry.size() == 16, "an entry has keys missing or too many");
    // isString() is needed beside the comparison: toString() gives an empty string for any other
    // type, which would match an empty name.
    check(entry[u"name"_qs].isString() && entry[u"name"_qs].toString() == figures.name,
          "a name changed");
    checkLabel(entry[u"technology"_qs], figures.technology);
    checkLabel(entry[u"manufacturer"_qs], figures.manufacturer);
    checkLabel(entry[u"model"_qs], figures.model);
    // Indexed by the state's number, so the order must follow the enum's: 1 has to read "charging"
    // and 4 "full".
    static const QStringList States{u"unknown"_qs, u"charging"_qs, u"discharging"_qs,
                                    u"not charging"_qs, u"full"_qs};
    check(entry[u"state"_qs].toString() == States.value(int(figures.state)), "a state changed");
    check(entry[u"held_at_limit"_qs] == QJsonValue(figures.heldAtLimit), "held_at_limit changed");
    checkInteger(entry[u"percent"_qs], figures.percent);
    checkRounded(entry[u"energy_now_wh"_qs], figures.energyNowWh);
    checkRounded(entry[u"energy_full_wh"_qs], figures.energyFullWh);
    checkRounded(entry[u"energy_full_design_wh"_qs], figures.energyFullDesignWh);
    checkRounded(entry[u"power_w"_qs], figures.powerW);
    checkInteger(entry[u"seconds_to_empty"_qs], figures.secondsToEmpty);
    checkInteger(entry[u"seconds_to_full"_qs], figures.secondsToFull);
    checkInteger(entry[u"health_percent"_qs], figures.healthPercent);
    checkInteger(entry[u"cycle_count"_qs], figures.cycleCount);
    checkInteger(entry[u"charge_limit_percent"_qs], figures.chargeLimitPercent);
}

void checkJson(const InsightReport &report)
{
    const QByteArray json = StatusJson(report);
    // The first line feed must be the last byte, so one inside a name has to be escaped.
    // endsWith() also rules out empty output, where indexOf() and size() - 1 would both be -1.
    check(json.endsWith('\n') && json.indexOf('\n') == json.size() - 1, "the JSON is not one line");
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    check(error.error == QJsonParseError::NoError && parsed.isObject(), "the JSON does not parse");
    check(parsed.object().size() == 3,
          "the JSON has more than the system, the batteries and the devices");
    checkEntry(parsed[u"system"_qs], report.system);
    const QJsonArray batteries = parsed[u"batteries"_qs].toArray();
    // Must come before the loop, which uses the parsed array's index on the report's own vector.
    // Entries are compared place by place, so their order counts too.
    check(batteries.size() == qsizetype(report.batteries.size()), "batteries missing or added");
    for (qsizetype i = 0; i < batteries.size(); ++i)
        checkEntry(batteries[i], report.batteries[std::size_t(i)]);
    const QJsonArray devices = parsed[u"devices"_qs].toArray();
    check(devices.size() == qsizetype(report.devices.size()), "devices missing or added");
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const QJsonObject entry = devices[i].toObject();
        const DeviceDetails &device = report.devices[std::size_t(i)];
        // toObject() gives an empty object for a value of another type, so this count also shows
        // that the entry was an object.
        check(entry.size() == 5, "a device has keys missing or too many");
        check(entry[u"name"_qs].toString() == device.name, "a device's name changed");
        checkLabel(entry[u"model"_qs], device.model);
        checkInteger(entry[u"percent"_qs], device.percent);
    }
}

// The control category holds the escape character, tab and line feed among others; the line and
// paragraph separators, U+2028 and U+2029, have categories of their own. All of them fit in one
// UTF-16 unit, so looking at single QChars misses none.
bool actsOnATerminal(QChar character)
{
    const QChar::Category category = character.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

void checkText(const InsightReport &report)
{
    const QString text = StatusText(report);
    check(text.endsWith(u'\n'), "the text does not end its last line");
    // Without the last line feed cut off, split() would add an empty string at the end, which the
    // loop would count as an entry.
    const QStringList lines = text.chopped(1).split(u'\n');
    qsizetype entries = 0;
    for (const QString &line : lines) {
        // Only a lone figure wider than a terminal (one no reader gives) passes its width.
        check(line.size() <= 80 || !line.contains(u", "_qs), "a line is wider than a terminal");
        if (!line.startsWith(u"  "_qs))
            ++entries;
    }
    // The one added is the system's own entry: two batteries and one device make four lines that
    // are not indented.
    check(entries == qsizetype(report.batteries.size() + report.devices.size() + 1),
          "the text has a line more or less than its entries");
    for (const QChar character : text)
        check(character == u'\n' || !actsOnATerminal(character), "the text holds a control");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Once the data runs out the provider gives empty strings, false and the lowest value of a
    // range, so even an empty input makes a whole report: a system with nothing known, no
    // batteries and no devices.
    FuzzedDataProvider input(data, size);
    InsightReport report;
    report.system = figures(input);
    const int batteries = input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < batteries; ++i)
        report.batteries.push_back(figures(input));
    const int devices = input.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < devices; ++i)
        report.devices.push_back(device(input));
    checkJson(report);
    checkText(report);
    return 0;
}
