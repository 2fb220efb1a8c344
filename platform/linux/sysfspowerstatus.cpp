// The power status read from the kernel's power-supply class folder (powersupplyfolders.h).
//
// The folder is listed on every reading: it picks up supplies plugged in or removed at once. Each
// system call counts at one reading a second for the life of a session, so a reading opens only
// the attributes it needs: no type it has read before, and of the figures a lone battery's
// capacity, or the amounts by which several batteries are weighed.
#include "platform/powerstatus.h"

#include "platform/linux/powersupplies.h"
#include "platform/linux/powersupplyfolders.h"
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

    // Supplies are told apart by `type`, not by folder name. A supply removed since the listing
    // counts as what its missing attributes leave of it until the next reading.
    void add(int rootFd, const sysfs::Entry &entry)
    {
        // Entries are links to device folders; a link loop is no supply.
        Descriptor folder = sysfs::openReachable(rootFd, entry.name.c_str());
        if (!folder)
            return;
        const std::optional<SupplyKind> kind = kindOf(folder.get(), entry);
        if (kind && addSupply(folder.get(), *kind, m_supplies))
            m_batteryFolders.push_back(std::move(folder));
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
        const std::optional<SupplyKind> kind = readSupplyKind(folder);
        if (kind)
            m_listed.push_back({entry, *kind});
        return kind;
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
    return std::make_unique<SysfsPowerStatusReader>(powerSupplyRoot());
}

} // namespace platform
