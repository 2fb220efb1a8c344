// The batteries' details read from the power-supply class folder (powersupplyfolders.h). This
// opens every attribute a battery offers, where the power status opens only what the alerts need.
//
// Drivers fill attributes as they please: any may be missing, zero, negative or garbage. A figure
// that cannot be sound is left absent rather than shown wrong.
#include "platform/batterydetails.h"

#include "platform/controlcharacters.h"
#include "platform/linux/powersupplies.h"
#include "platform/linux/powersupplyfolders.h"
#include "platform/linux/sysfsattribute.h"
#include "platform/systemerror.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>

namespace platform {

namespace {

using sysfs::Descriptor;

// Ceilings far above any battery a computer runs on: a larger figure is a driver's garbage (an
// unset register, a wrapped sign), not a reading.
constexpr double MaxWattHours = 10'000;
constexpr double MaxAmpHours = 1'000;
constexpr double MaxVolts = 1'000;
constexpr double MaxWatts = 10'000;
constexpr double MaxAmps = 1'000;
// No cell lasts that many cycles; 65535, a 16-bit register never written, is above it too.
constexpr std::uint64_t MaxCycles = 10'000;

// Currents and powers carry a sign for their direction on some drivers; other figures do not.
enum class Sign { Positive, Directed };

// An attribute in micro-units (µWh, µAh, µV, µW, µA) as whole units, at most ceiling. A directed
// figure gives its magnitude.
std::optional<double> readUnits(int folder, const char *name, double ceiling,
                                Sign sign = Sign::Positive)
{
    const auto micro = sysfs::readSignedNumber(folder, name);
    if (!micro || (*micro < 0 && sign == Sign::Positive))
        return std::nullopt;
    const double units = std::abs(static_cast<double>(*micro)) / 1e6;
    if (units > ceiling)
        return std::nullopt;
    return units;
}

// For figures where zero cannot be true: a full battery holds something, a battery has a voltage.
std::optional<double> aboveZero(std::optional<double> value)
{
    return value > 0.0 ? value : std::nullopt;
}

// The voltage that turns a charge into energy: the design's minimum, which does not move with
// the charge, else the voltage now.
std::optional<double> chargeVoltage(int folder)
{
    if (const auto design = aboveZero(readUnits(folder, "voltage_min_design", MaxVolts)))
        return design;
    return aboveZero(readUnits(folder, "voltage_now", MaxVolts));
}

// An energy in Wh: the energy attribute, else the charge attribute at the given voltage.
std::optional<double> readEnergy(int folder, const char *energyName, const char *chargeName,
                                 std::optional<double> volts)
{
    if (const auto energy = readUnits(folder, energyName, MaxWattHours))
        return energy;
    const auto charge = readUnits(folder, chargeName, MaxAmpHours);
    if (!charge || !volts)
        return std::nullopt;
    return *charge * *volts;
}

std::optional<double> readPower(int folder, BatteryDetails::State state)
{
    std::optional<double> power = readUnits(folder, "power_now", MaxWatts, Sign::Directed);
    if (!power) {
        const auto current = readUnits(folder, "current_now", MaxAmps, Sign::Directed);
        const auto volts = aboveZero(readUnits(folder, "voltage_now", MaxVolts));
        if (current && volts)
            power = *current * *volts;
    }
    // A battery that charges or discharges moves charge: a zero there is a driver that does not
    // measure it (the time remaining then comes from the charge's slope), not a draw of 0 W.
    using State = BatteryDetails::State;
    if ((state == State::Charging || state == State::Discharging) && power == 0.0)
        return std::nullopt;
    return power;
}

// Many machines write 0 for a count they do not keep.
std::optional<int> readCycleCount(int folder)
{
    const auto cycles = sysfs::readNumber(folder, "cycle_count");
    if (!cycles || *cycles == 0 || *cycles > MaxCycles)
        return std::nullopt;
    return static_cast<int>(*cycles);
}

// A text for people to read; empty when missing or holding control characters, which no name has.
QString readLabel(int folder, const char *name)
{
    const auto text = sysfs::readText(folder, name);
    if (!text)
        return {};
    QString label = QString::fromUtf8(*text);
    return std::ranges::any_of(label, IsControlCharacter) ? QString() : label;
}

// The kernel writes "Unknown" for a technology the driver does not tell.
QString readTechnology(int folder)
{
    QString technology = readLabel(folder, "technology");
    return technology == u"Unknown" ? QString() : technology;
}

BatteryDetails::State stateOf(BatteryReading::Status status)
{
    using Status = BatteryReading::Status;
    using State = BatteryDetails::State;
    switch (status) {
    case Status::Charging:
        return State::Charging;
    case Status::Discharging:
        return State::Discharging;
    case Status::NotCharging:
        return State::NotCharging;
    case Status::Full:
        return State::Full;
    case Status::Unknown:
        break;
    }
    return State::Unknown;
}

// The battery in folder, whose status and charge the power status reads too: from those come its
// state and percent, the same as the alerts see.
BatteryDetails readBattery(int folder, const std::string &name, const BatteryReading &reading)
{
    BatteryDetails battery;
    battery.name = QFile::decodeName(name.c_str());
    battery.state = stateOf(reading.status);
    battery.percent = ownPercent(reading);
    const auto volts = chargeVoltage(folder);
    battery.energyNowWh = readEnergy(folder, "energy_now", "charge_now", volts);
    battery.energyFullWh = aboveZero(readEnergy(folder, "energy_full", "charge_full", volts));
    battery.energyFullDesignWh =
        aboveZero(readEnergy(folder, "energy_full_design", "charge_full_design", volts));
    battery.powerW = readPower(folder, battery.state);
    battery.cycleCount = readCycleCount(folder);
    battery.technology = readTechnology(folder);
    battery.manufacturer = readLabel(folder, "manufacturer");
    battery.model = readLabel(folder, "model_name");
    battery.chargeStartThreshold = readPercent(folder, "charge_control_start_threshold");
    battery.chargeEndThreshold = readPercent(folder, "charge_control_end_threshold");
    return battery;
}

class SysfsBatteryDetailsReader final : public BatteryDetailsReader
{
public:
    explicit SysfsBatteryDetailsReader(QByteArray root)
        : m_root(std::move(root))
    {
    }
    Q_DISABLE_COPY_MOVE(SysfsBatteryDetailsReader)

    std::optional<PowerDetails> read() override
    {
        try {
            return readSupplies();
        } catch (const SystemError &) {
            // As for the power status: a reading cut short tells nothing.
            PowerDetails unknown;
            unknown.summary = PowerStatus::unknown();
            return unknown;
        }
    }

private:
    std::optional<PowerDetails> readSupplies() const
    {
        const Descriptor root = sysfs::openListable(AT_FDCWD, m_root.constData());
        std::vector<sysfs::Entry> entries;
        if (!root || !sysfs::listEntries(root.get(), entries))
            return std::nullopt;
        PowerSupplies supplies;
        PowerDetails details;
        for (const sysfs::Entry &entry : entries) {
            const Descriptor folder = sysfs::openReachable(root.get(), entry.name.c_str());
            if (!folder)
                continue;
            const std::optional<SupplyKind> kind = readSupplyKind(folder.get());
            if (!kind || !addSupply(folder.get(), *kind, supplies))
                continue;
            BatteryReading &reading = supplies.batteries.back();
            readCapacity(folder.get(), reading);
            readAmounts(folder.get(), reading);
            details.batteries.push_back(readBattery(folder.get(), entry.name, reading));
        }
        std::ranges::sort(details.batteries, {}, &BatteryDetails::name);
        details.summary = summarize(supplies);
        return details;
    }

    QByteArray m_root;
};

} // namespace

std::unique_ptr<BatteryDetailsReader> CreateBatteryDetailsReader()
{
    return std::make_unique<SysfsBatteryDetailsReader>(powerSupplyRoot());
}

} // namespace platform
