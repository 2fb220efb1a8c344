// The power status read from the kernel's power-supply class folder, /sys/class/power_supply.
// The environment variable AMPELORA_POWER_SUPPLY_ROOT names another folder laid out the same way,
// so that tests, demos (tools/fake-battery.sh) and benchmarks drive this code with a fake tree.
//
// The folder is listed on every reading: a listing of a few entries costs little beside reading
// the attributes (measured in bench/), and it picks up supplies plugged in or removed at once.
#include "platform/powerstatus.h"

#include "platform/linux/powersupplies.h"
#include "platform/linux/sysfsattribute.h"

#include <QByteArray>

#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

using sysfs::readNumber;
using sysfs::readText;

using SupplyReading = std::variant<std::monostate, AdapterReading, BatteryReading>;

BatteryReading::Status statusOf(const std::optional<std::string> &text)
{
    using Status = BatteryReading::Status;
    if (!text)
        return Status::Unknown;
    if (*text == "Charging")
        return Status::Charging;
    if (*text == "Discharging")
        return Status::Discharging;
    if (*text == "Not charging")
        return Status::NotCharging;
    if (*text == "Full")
        return Status::Full;
    return Status::Unknown;
}

std::optional<BatteryReading::Amount> readAmount(int folder, const char *now, const char *full)
{
    const auto nowValue = readNumber(folder, now);
    const auto fullValue = readNumber(folder, full);
    if (!nowValue || !fullValue || *fullValue == 0)
        return std::nullopt;
    return BatteryReading::Amount{static_cast<double>(*nowValue), static_cast<double>(*fullValue)};
}

SupplyReading readBattery(int folder)
{
    // A missing `present` means present.
    if (readNumber(folder, "present") == 0u)
        return {};
    BatteryReading battery;
    battery.status = statusOf(readText(folder, "status"));
    if (const auto capacity = readNumber(folder, "capacity"); capacity && *capacity <= 100)
        battery.capacity = static_cast<quint8>(*capacity);
    // A battery reports energy (µWh) or charge (µAh), never both.
    battery.energy = readAmount(folder, "energy_now", "energy_full");
    if (!battery.energy)
        battery.charge = readAmount(folder, "charge_now", "charge_full");
    return battery;
}

// Supplies are told apart by `type`, not by folder name. Peripherals' supplies (scope Device)
// and UPSes do not power the machine; any other type with an `online` state is an adapter.
SupplyReading readSupply(int folder)
{
    const auto type = readText(folder, "type");
    if (!type || type->empty() || readText(folder, "scope") == "Device")
        return {};
    if (*type == "Battery")
        return readBattery(folder);
    if (*type == "UPS")
        return {};
    if (const auto online = readNumber(folder, "online"))
        return AdapterReading{*online == 1 || *online == 2};
    return {};
}

class SysfsPowerStatusReader final : public PowerStatusReader
{
public:
    explicit SysfsPowerStatusReader(QByteArray root)
        : m_root(std::move(root))
    {
    }
    Q_DISABLE_COPY_MOVE(SysfsPowerStatusReader)

    std::optional<PowerStatus> read() override
    {
        const int rootFd = ::open(m_root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (rootFd < 0)
            return std::nullopt;
        const std::unique_ptr<DIR, int (*)(DIR *)> listing(::fdopendir(rootFd), ::closedir);
        if (!listing) {
            ::close(rootFd);
            return std::nullopt;
        }
        m_supplies.adapters.clear();
        m_supplies.batteries.clear();
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(listing.get());
            if (!entry)
                break;
            if (entry->d_name[0] != '.')
                add(rootFd, entry->d_name);
        }
        // A listing cut short would leave supplies out.
        if (errno != 0)
            return std::nullopt;
        return summarize(m_supplies);
    }

private:
    void add(int rootFd, const char *name)
    {
        // Entries are links to device folders; a link loop fails here with ELOOP.
        const int folder = ::openat(rootFd, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return;
        SupplyReading reading = readSupply(folder);
        ::close(folder);
        // A supply removed while it was read leaves gaps in what was read: skip it this time.
        if (::faccessat(rootFd, name, F_OK, 0) != 0)
            return;
        if (auto *adapter = std::get_if<AdapterReading>(&reading))
            m_supplies.adapters.push_back(*adapter);
        else if (auto *battery = std::get_if<BatteryReading>(&reading))
            m_supplies.batteries.push_back(*battery);
    }

    QByteArray m_root;
    PowerSupplies m_supplies; // kept, so that readings of a long run reuse its storage
};

} // namespace

std::unique_ptr<PowerStatusReader> CreatePowerStatusReader()
{
    QByteArray root = qgetenv("AMPELORA_POWER_SUPPLY_ROOT");
    if (root.isEmpty())
        root = "/sys/class/power_supply";
    return std::make_unique<SysfsPowerStatusReader>(std::move(root));
}

} // namespace platform
