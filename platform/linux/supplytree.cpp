#include "platform/linux/supplytree.h"

#include <algorithm>
#include <utility>

#include <fcntl.h>

namespace platform {

namespace {

bool anyFailed(const std::vector<SupplyFolder> &supplies)
{
    return std::ranges::any_of(supplies, &SupplyFolder::failed);
}

} // namespace

QByteArray powerSupplyRoot()
{
    QByteArray root = qgetenv("AMPELORA_POWER_SUPPLY_ROOT");
    if (root.isEmpty())
        root = "/sys/class/power_supply";
    return root;
}

SupplyTree::SupplyTree(QByteArray root)
    : m_root(std::move(root))
{
}

bool SupplyTree::failed() const
{
    return anyFailed(m_batteries) || anyFailed(m_devices) || anyFailed(m_adapters);
}

bool SupplyTree::update()
{
    if (m_listed && !failed() && !m_watch.changed())
        return true;
    return list();
}

bool SupplyTree::list()
{
    m_listed = false;
    m_batteries.clear();
    m_devices.clear();
    m_adapters.clear();
    const FileDescriptor root = sysfs::openListable(AT_FDCWD, m_root.constData());
    if (!root.valid())
        return false;
    // Watched before it is listed, so that no change slips in between.
    m_watch.begin(m_root, root.get());
    std::vector<sysfs::Entry> entries;
    if (!sysfs::listEntries(root.get(), entries))
        return false;
    std::ranges::sort(entries, {}, &sysfs::Entry::name);
    for (sysfs::Entry &entry : entries)
        add(root.get(), std::move(entry.name));
    m_listed = true;
    return true;
}

// Supplies are told apart by `type`, not by folder name. One whose type is not written yet (the
// kernel links a supply before it adds its attributes) counts once it is: the watch tells.
void SupplyTree::add(int rootFd, std::string name)
{
    m_watch.add(m_root, name);
    // Entries are links to device folders; a link loop is no supply.
    FileDescriptor folder = sysfs::openReachable(rootFd, name.c_str());
    if (!folder.valid())
        return;
    SupplyFolder supply(std::move(name), std::move(folder));
    const auto type = supply.fixedText("type");
    if (!type || type->empty() || *type == "UPS")
        return;
    // A peripheral's battery may be typed USB (a tablet's pen); a peripheral's own adapter or
    // port tells no charge and is neither a battery nor the machine's adapter.
    if (supply.fixedText("scope") == "Device") {
        if (supply.text("capacity") || supply.text("capacity_level"))
            m_devices.push_back(std::move(supply));
        return;
    }
    if (*type == "Battery") {
        // A missing `present` means present; an empty bay's battery is none.
        if (supply.fixedNumber("present") != 0u)
            m_batteries.push_back(std::move(supply));
        return;
    }
    if (supply.number("online"))
        m_adapters.push_back(std::move(supply));
}

} // namespace platform
