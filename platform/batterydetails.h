#pragma once

#include "platform/powerstatus.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// One battery that powers the machine, described in full: what the details window, the time
// estimate and the status line show. The alerts need far less and read PowerStatus instead.
// A figure the kernel does not tell soundly (missing, not a number, or zero where zero cannot be
// true, as for a full energy) is absent: shown as unknown, never as 0.
struct BatteryDetails
{
    enum class State { Unknown, Charging, Discharging, NotCharging, Full };

    QString name; // the supply's folder name: "BAT0"
    State state = State::Unknown;
    std::optional<int> percent; // 0 to 100
    // Watt-hours: from energy_* (µWh), or charge_* (µAh) times the voltage; the energy now else
    // from the capacity (platform/linux/powersupplies.h).
    std::optional<double> energyNowWh;
    std::optional<double> energyFullWh;
    std::optional<double> energyFullDesignWh;
    // Watts flowing in or out, never negative: power_now, or current_now times voltage_now; a zero
    // while charging or discharging is a driver that does not measure it, and absent.
    std::optional<double> powerW;
    std::optional<int> cycleCount;
    QString technology; // "Li-ion"; empty when not told
    QString manufacturer;
    QString model;
    // The firmware's charge thresholds, in percent; absent on most machines.
    std::optional<int> chargeStartThreshold;
    std::optional<int> chargeEndThreshold;

    friend bool operator==(const BatteryDetails &, const BatteryDetails &) = default;
};

// The battery of a peripheral (a mouse, a keyboard, a game pad, a stylus): it powers the device,
// not the machine. Many tell only a level word.
struct DeviceDetails
{
    enum class Level { Unknown, Critical, Low, Normal, High, Full };

    QString name; // the supply's folder name: "hidpp_battery_0"
    QString model;
    std::optional<int> percent; // 0 to 100
    Level level = Level::Unknown;
    BatteryDetails::State state = BatteryDetails::State::Unknown;

    friend bool operator==(const DeviceDetails &, const DeviceDetails &) = default;
};

// The machine's power in full at one reading.
struct PowerDetails
{
    // The source and the system's charge as the alerts see them, worked out the same way.
    PowerStatus summary;
    std::vector<BatteryDetails> batteries; // in the order of their names
    std::vector<DeviceDetails> devices;    // likewise

    friend bool operator==(const PowerDetails &, const PowerDetails &) = default;
};

// Reads the details of the machine's batteries; the same supplies as PowerStatusReader counts.
class BatteryDetailsReader
{
public:
    virtual ~BatteryDetailsReader() = default;
    // nullopt when this machine offers no power status to read at all.
    virtual std::optional<PowerDetails> read() = 0;
};

// The reader of this platform.
std::unique_ptr<BatteryDetailsReader> CreateBatteryDetailsReader();

} // namespace platform
