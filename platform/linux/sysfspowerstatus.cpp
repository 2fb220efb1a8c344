// The power status read from the kernel's power-supply class folder, /sys/class/power_supply.
// The environment variable AMPELORA_POWER_SUPPLY_ROOT names another folder laid out the same way,
// so that tests, demos (tools/fake-battery.sh) and benchmarks drive this code with a fake tree.
//
// The folder is listed on every reading: it picks up supplies plugged in or removed at once. Each
// system call counts at one reading a second for the life of a session, so a reading opens only
// the attributes it needs: no type it has read before, and of the figures a lone battery's
// capacity, or the amounts by which several batteries are weighed.
#include "platform/powerstatus.h"

#include "platform/linux/powersupplies.h"
#include "platform/linux/sysfsattribute.h"
#include "platform/systemerror.h"

#include <QByteArray>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>

namespace platform {

namespace {

using sysfs::Descriptor;
using sysfs::readNumber;
using sysfs::readText;

// What a supply is, by its `type`.
enum class SupplyKind { Battery, Ups, Other };

SupplyKind supplyKind(const std::string &type)
{
    if (type == "Battery")
        return SupplyKind::Battery;
    if (type == "UPS")
        return SupplyKind::Ups;
    return SupplyKind::Other;
}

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
    if (!nowValue)
        return std::nullopt;
    const auto fullValue = readNumber(folder, full);
    if (!fullValue || *fullValue == 0)
        return std::nullopt;
    return BatteryReading::Amount{*nowValue, *fullValue};
}

// A battery reports energy (µWh) or charge (µAh), never both.
void readAmounts(int folder, BatteryReading &battery)
{
    battery.energy = readAmount(folder, "energy_now", "energy_full");
    if (!battery.energy)
        battery.charge = readAmount(folder, "charge_now", "charge_full");
}

void readCapacity(int folder, BatteryReading &battery)
{
    if (const auto capacity = readNumber(folder, "capacity"); capacity && *capacity <= 100)
        battery.capacity = static_cast<int>(*capacity);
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
        try {
            return readSupplies();
        } catch (const SystemError &) {
            // A supply left out for want of a file descriptor would change the figures: a battery
            // missing from the mean, an adapter missing from the power source.
            return PowerStatus::unknown();
        }
    }

private:
    std::optional<PowerStatus> readSupplies()
    {
        const Descriptor root = sysfs::openListable(AT_FDCWD, m_root.constData());
        if (!root || !sysfs::listEntries(root.get(), m_entries))
            return std::nullopt;
        m_supplies.adapters.clear();
        m_supplies.batteries.clear();
        m_batteryFolders.clear(); // left filled by a reading that failed
        m_listed.clear();
        for (const sysfs::Entry &entry : m_entries)
            add(root.get(), entry);
        readCharge();
        m_batteryFolders.clear();
        std::swap(m_known, m_listed);
        return summarize(m_supplies);
    }

    // Supplies are told apart by `type`, not by folder name. Peripherals' supplies (scope Device)
    // and UPSes do not power the machine; any other type with an `online` state is an adapter.
    // A supply removed since the listing reads as missing attributes, and counts as what they
    // leave of it until the next reading.
    void add(int rootFd, const sysfs::Entry &entry)
    {
        // Entries are links to device folders; a link loop is no supply.
        Descriptor folder = sysfs::openReachable(rootFd, entry.name.c_str());
        if (!folder)
            return;
        const std::optional<SupplyKind> kind = kindOf(folder.get(), entry);
        if (!kind || *kind == SupplyKind::Ups || readText(folder.get(), "scope") == "Device")
            return;
        if (*kind == SupplyKind::Battery) {
            // A missing `present` means present.
            if (readNumber(folder.get(), "present") == 0u)
                return;
            BatteryReading &battery = m_supplies.batteries.emplace_back();
            battery.status = statusOf(readText(folder.get(), "status"));
            m_batteryFolders.push_back(std::move(folder));
        } else if (const auto online = readNumber(folder.get(), "online")) {
            m_supplies.adapters.push_back({*online == 1 || *online == 2});
        }
    }

    // A supply's type is fixed for as long as it exists, so it is read once: the entry's node
    // number changes when a supply goes and another comes under the same name. A supply whose
    // type is not written yet (the kernel links a supply before it adds the attributes) is read
    // again at the next reading.
    std::optional<SupplyKind> kindOf(int folder, const sysfs::Entry &entry)
    {
        const auto known = std::ranges::find_if(m_known, [&entry](const KnownSupply &supply) {
            return supply.entry.inode == entry.inode && supply.entry.name == entry.name;
        });
        if (known != m_known.end()) {
            m_listed.push_back(*known);
            return known->kind;
        }
        const auto type = readText(folder, "type");
        if (!type || type->empty())
            return std::nullopt;
        m_listed.push_back({entry, supplyKind(*type)});
        return m_listed.back().kind;
    }

    // A lone battery's capacity is the kernel's own figure and wins; several batteries are
    // weighed by their amounts, and only when those have no unit in common do their capacities
    // count.
    void readCharge()
    {
        auto &batteries = m_supplies.batteries;
        if (batteries.size() == 1) {
            readCapacity(m_batteryFolders[0].get(), batteries[0]);
            if (!batteries[0].capacity)
                readAmounts(m_batteryFolders[0].get(), batteries[0]);
            return;
        }
        for (std::size_t index = 0; index < batteries.size(); ++index)
            readAmounts(m_batteryFolders[index].get(), batteries[index]);
        if (sharedAmount(batteries))
            return;
        for (std::size_t index = 0; index < batteries.size(); ++index)
            readCapacity(m_batteryFolders[index].get(), batteries[index]);
    }

    struct KnownSupply
    {
        sysfs::Entry entry;
        SupplyKind kind;
    };

    QByteArray m_root;
    // Kept, so that the readings of a long run reuse their storage.
    std::vector<sysfs::Entry> m_entries;
    PowerSupplies m_supplies;
    std::vector<Descriptor> m_batteryFolders; // beside m_supplies.batteries, one for one
    std::vector<KnownSupply> m_known;         // the supplies of the last reading
    std::vector<KnownSupply> m_listed;        // those of this reading, so far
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
