#pragma once

#include "platform/linux/supplyfolder.h"
#include "platform/linux/supplywatch.h"

#include <QByteArray>

#include <vector>

// The kernel's power-supply class folder as both readers see it: where it is, and which of its
// supplies tell about the machine's power, so that the power status and the battery details count
// the same supplies.
namespace platform {

// The folder to read: AMPELORA_POWER_SUPPLY_ROOT when set (tests, demos with
// tools/fake-battery.sh, benchmarks), else the kernel's /sys/class/power_supply.
QByteArray powerSupplyRoot();

// The supplies of the folder by what they are, each list in the order of the supplies' names,
// as the latest listing found them. The folder is listed again only when the watch tells it may
// have changed or a reading of it failed (a battery pulled).
class SupplyTree final
{
public:
    explicit SupplyTree(QByteArray root);

    // Brings the lists up to date; false when there is no folder to read.
    bool update();
    // Lists the folder again at the next update: a reading came across a removed supply.
    bool failed() const;

    // Batteries that power the machine.
    std::vector<SupplyFolder> &batteries() { return m_batteries; }
    // Peripherals' batteries (scope "Device", telling a charge: mice, keyboards, game pads,
    // styluses).
    std::vector<SupplyFolder> &devices() { return m_devices; }
    // Mains, USB and wireless chargers: any other supply that tells whether it is on line.
    std::vector<SupplyFolder> &adapters() { return m_adapters; }

    // What read makes of the supplies, read again after a listing when it failed on one: nullopt
    // when there is no folder.
    template <typename Read>
    auto read(Read read) -> std::optional<decltype(read(*this))>
    {
        if (!update())
            return std::nullopt;
        auto result = read(*this);
        if (failed()) {
            if (!update())
                return std::nullopt;
            result = read(*this);
        }
        return result;
    }

private:
    bool list();
    void add(int rootFd, std::string name);

    QByteArray m_root;
    SupplyWatch m_watch;
    bool m_listed = false;
    std::vector<SupplyFolder> m_batteries;
    std::vector<SupplyFolder> m_devices;
    std::vector<SupplyFolder> m_adapters;
};

} // namespace platform
