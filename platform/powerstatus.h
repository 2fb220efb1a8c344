#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>

namespace platform {

// The machine's power status as the alert rules read it once a second.
struct PowerStatus
{
    static constexpr quint8 OnMains = 1;
    static constexpr quint8 Unknown = 255;
    static constexpr quint8 Charging = 8;     // bit of batteryFlags
    static constexpr quint8 NoBattery = 128;  // the whole of batteryFlags

    quint8 mainsStatus = Unknown;    // 1 on mains, 0 on battery, 255 unknown
    quint8 batteryFlags = NoBattery; // NoBattery, or flags with the Charging bit
    quint8 batteryPercent = Unknown; // 0 to 100, or 255 when the charge cannot be told

    friend bool operator==(const PowerStatus &, const PowerStatus &) = default;
};

// Reads the power status of this machine.
class PowerStatusReader
{
public:
    virtual ~PowerStatusReader() = default;
    // nullopt when no reading can be made at all.
    virtual std::optional<PowerStatus> read() = 0;
};

// The reader of this platform.
std::unique_ptr<PowerStatusReader> CreatePowerStatusReader();

} // namespace platform
