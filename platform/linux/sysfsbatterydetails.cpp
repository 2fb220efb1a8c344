// The batteries' details read from the power-supply class folder (supplytree.h). This reads every
// figure a battery offers, where the power status reads only what the alerts need.
//
// Drivers fill attributes as they please: any may be missing, zero, negative or garbage. A figure
// that cannot be sound is left absent rather than shown wrong.
#include "platform/batterydetails.h"

#include "platform/controlcharacters.h"
#include "platform/linux/powersupplies.h"
#include "platform/linux/supplyreadings.h"
#include "platform/linux/supplytree.h"
#include "platform/systemerror.h"

#include <QFile>
#include <QStringDecoder>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace platform {

namespace {

using State = BatteryDetails::State;

constexpr double MaxWatts = 10'000;
constexpr double MaxAmps = 1'000;
// No cell lasts that many cycles; 65535, a 16-bit register never written, is above it too.
constexpr std::uint64_t MaxCycles = 10'000;

// A signed attribute in micro-units as the magnitude in whole units, at most ceiling: currents
// and powers carry a sign for their direction on some drivers.
std::optional<double> magnitude(std::optional<std::int64_t> micro, double ceiling)
{
    if (!micro)
        return std::nullopt;
    const double units = std::abs(static_cast<double>(*micro)) / 1e6;
    if (units > ceiling)
        return std::nullopt;
    return units;
}

std::optional<double> readPower(SupplyFolder &folder, const BatteryReading &reading, State state)
{
    std::optional<double> power = magnitude(folder.signedNumber("power_now"), MaxWatts);
    if (!power) {
        const auto current = magnitude(folder.signedNumber("current_now"), MaxAmps);
        const auto volts = voltsNow(reading);
        if (current && volts)
            power = *current * *volts;
    }
    // A battery that charges or discharges moves charge: a zero there is a driver that does not
    // measure it (the time remaining then comes from the charge's slope), not a draw of 0 W.
    if ((state == State::Charging || state == State::Discharging) && power == 0.0)
        return std::nullopt;
    return power;
}

// Many machines write 0 or -1 for a count they do not keep.
std::optional<int> readCycleCount(SupplyFolder &folder)
{
    const auto cycles = folder.signedNumber("cycle_count");
    if (!cycles || *cycles <= 0 || *cycles > std::int64_t(MaxCycles))
        return std::nullopt;
    return static_cast<int>(*cycles);
}

// A text for people to read. Firmware writes names in UTF-8 or in an older 8-bit set: bytes that
// are no UTF-8 are taken as Latin-1, which every byte is, and control characters show as U+FFFD.
QString readLabel(SupplyFolder &folder, const char *name)
{
    const auto text = folder.fixedText(name);
    if (!text)
        return {};
    const QByteArray bytes = QByteArray::fromStdString(*text);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString label = utf8(bytes);
    if (utf8.hasError())
        label = QString::fromLatin1(bytes);
    return ControlCharactersReplaced(label);
}

// The kernel writes "Unknown" for a technology the driver does not tell.
QString readTechnology(SupplyFolder &folder)
{
    QString technology = readLabel(folder, "technology");
    return technology == u"Unknown" ? QString() : technology;
}

QString nameOf(const SupplyFolder &folder)
{
    return QFile::decodeName(folder.name().c_str());
}

BatteryDetails readBatteryDetails(SupplyFolder &folder, const std::vector<AdapterReading> &adapters,
                                  BatteryReading &reading)
{
    reading = readBattery(folder, BatteryFigures::Everything);
    BatteryDetails battery;
    battery.name = nameOf(folder);
    battery.percent = chargePercent(reading);
    battery.state = stateOf(reading, battery.percent, adapters);
    const BatteryEnergy energy = energyOf(reading);
    battery.energyNowWh = energy.nowWh;
    battery.energyFullWh = energy.fullWh;
    battery.energyFullDesignWh = energy.fullDesignWh;
    battery.powerW = readPower(folder, reading, battery.state);
    battery.cycleCount = readCycleCount(folder);
    battery.technology = readTechnology(folder);
    battery.manufacturer = readLabel(folder, "manufacturer");
    battery.model = readLabel(folder, "model_name");
    battery.chargeStartThreshold = percentFigure(folder.number("charge_control_start_threshold"));
    battery.chargeEndThreshold = reading.chargeEndThreshold;
    return battery;
}

DeviceDetails::Level levelOf(const std::optional<std::string> &text)
{
    using Level = DeviceDetails::Level;
    if (text == "Critical")
        return Level::Critical;
    if (text == "Low")
        return Level::Low;
    if (text == "Normal")
        return Level::Normal;
    if (text == "High")
        return Level::High;
    if (text == "Full")
        return Level::Full;
    return Level::Unknown;
}

// A peripheral does not run on the machine's adapters: its state is what it says.
DeviceDetails readDevice(SupplyFolder &folder)
{
    const BatteryReading reading = readBattery(folder, BatteryFigures::Charge);
    DeviceDetails device;
    device.name = nameOf(folder);
    device.model = readLabel(folder, "model_name");
    device.percent = chargePercent(reading);
    device.level = levelOf(folder.text("capacity_level"));
    device.state = stateOf(reading, device.percent, {AdapterReading{true}});
    return device;
}

PowerDetails readDetails(SupplyTree &tree)
{
    PowerSupplies supplies;
    supplies.adapters = readAdapters(tree.adapters());
    PowerDetails details;
    for (SupplyFolder &folder : tree.batteries()) {
        details.batteries.push_back(
            readBatteryDetails(folder, supplies.adapters, supplies.batteries.emplace_back()));
    }
    for (SupplyFolder &folder : tree.devices())
        details.devices.push_back(readDevice(folder));
    details.summary = summarize(supplies);
    return details;
}

class SysfsBatteryDetailsReader final : public BatteryDetailsReader
{
public:
    explicit SysfsBatteryDetailsReader(QByteArray root)
        : m_tree(std::move(root))
    {
    }
    Q_DISABLE_COPY_MOVE(SysfsBatteryDetailsReader)

    std::optional<PowerDetails> read() override
    {
        try {
            return m_tree.read(readDetails);
        } catch (const SystemError &) {
            // As for the power status: a reading cut short tells nothing.
            PowerDetails unknown;
            unknown.summary = PowerStatus::unknown();
            return unknown;
        }
    }

private:
    SupplyTree m_tree;
};

} // namespace

std::unique_ptr<BatteryDetailsReader> CreateBatteryDetailsReader()
{
    return std::make_unique<SysfsBatteryDetailsReader>(powerSupplyRoot());
}

} // namespace platform
