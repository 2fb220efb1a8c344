#pragma once

#include "platform/powerstatus.h"

#include <optional>
#include <ostream>

// Readable GoogleTest failure messages for what the power readers give.
namespace platform {

namespace print {

template <typename Value>
void field(std::ostream *out, const char *name, const std::optional<Value> &value)
{
    *out << ", " << name << ' ';
    if (value)
        *out << *value;
    else
        *out << "none";
}

} // namespace print

inline void PrintTo(const PowerStatus &status, std::ostream *out)
{
    constexpr const char *Sources[] = {"mains", "battery", "unknown source"};
    *out << '{' << Sources[static_cast<int>(status.source)]
         << (status.hasBattery ? ", a battery" : ", no battery")
         << (status.charging ? ", charging" : "");
    print::field(out, "percent", status.percent);
    *out << '}';
}

} // namespace platform
