/*
 * Writes power readings as one line of text, for example "{battery, a battery, percent 80}". The
 * PrintTo overloads stand in namespace platform beside the types they print, because GoogleTest
 * finds them by argument-dependent lookup. The one for PowerDetails goes through the other two,
 * and those leave their optional values to the field overloads in print.
 */
#pragma once

#include "platform/batterydetails.h"
#include "platform/powerstatus.h"

#include <QString>

#include <optional>
#include <ostream>

// Readable GoogleTest failure messages for what the power readers give.
namespace platform {

namespace print {

template <typename Value>
void field(std::ostream *out, const char *name, const std::optional<Value> &value)
{
    *out << ", " << name << ' ';
    // A missing value must not look like a measured 0 in a failure message.
    if (value)
        *out << *value;
    else
        *out << "none";
}

// The quotes let an empty text show as "".
inline void field(std::ostream *out, const char *name, const QString &text)
{
    *out << ", " << name << " \"" << text.toStdString() << '"';
}

} // namespace print

inline void PrintTo(const PowerStatus &status, std::ostream *out)
{
    // Indexed by the value of the enum, so the names must keep its order and a new value needs a
    // name here.
    constexpr const char *Sources[] = {"mains", "battery", "unknown source"};
    *out << '{' << Sources[static_cast<int>(status.source)]
         << (status.hasBattery ? ", a battery" : ", no battery")
         << (status.charging ? ", charging" : "");
    print::field(out, "percent", status.percent);
    *out << '}';
}

inline void PrintTo(const BatteryDetails &battery, std::ostream *out)
{
    constexpr const char *States[] = {"unknown", "charging", "discharging", "not charging", "full"};
    *out << '{' << battery.name.toStdString() << ", " << States[static_cast<int>(battery.state)];
    print::field(out, "percent", battery.percent);
    print::field(out, "now Wh", battery.energyNowWh);
    print::field(out, "full Wh", battery.energyFullWh);
    print::field(out, "design Wh", battery.energyFullDesignWh);
    print::field(out, "W", battery.powerW);
    print::field(out, "cycles", battery.cycleCount);
    print::field(out, "technology", battery.technology);
    print::field(out, "manufacturer", battery.manufacturer);
    print::field(out, "model", battery.model);
    print::field(out, "start", battery.chargeStartThreshold);
    print::field(out, "end", battery.chargeEndThreshold);
    *out << '}';
}

inline void PrintTo(const PowerDetails &details, std::ostream *out)
{
    PrintTo(details.summary, out);
    for (const BatteryDetails &battery : details.batteries) {
        *out << ' ';
        PrintTo(battery, out);
    }
}

} // namespace platform
