#pragma once

#include <memory>
#include <optional>

namespace platform {

enum class PowerSource { Mains, Battery, Unknown };

// What the machine's power looks like at one reading.
struct PowerStatus
{
    PowerSource source = PowerSource::Unknown;
    bool hasBattery = false;
    bool charging = false;      // a battery takes charge
    std::optional<int> percent; // 0 to 100; none when no battery tells its charge

    // A reading that went wrong part way: nothing in it can be trusted, not even whether a battery
    // exists, so it stands for a battery of unknown charge on an unknown source.
    static constexpr PowerStatus unknown() { return {PowerSource::Unknown, true, false, {}}; }

    friend bool operator==(const PowerStatus &, const PowerStatus &) = default;
};

// Reads the power status of this machine.
class PowerStatusReader
{
public:
    virtual ~PowerStatusReader() = default;
    // nullopt when this machine offers no power status to read at all.
    virtual std::optional<PowerStatus> read() = 0;
};

// The reader of this platform.
std::unique_ptr<PowerStatusReader> CreatePowerStatusReader();

} // namespace platform
