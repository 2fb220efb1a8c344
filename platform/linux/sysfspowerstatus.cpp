// The power status read from the kernel's power-supply class folder (supplytree.h).
//
// Each system call counts at one reading a second for the life of a session, so a reading reads
// only what the alerts need, on descriptors kept open: each adapter's online state, and each
// battery's status and a lone battery's capacity, or the amounts by which several batteries are
// weighed.
#include "platform/powerstatus.h"

#include "platform/linux/powersupplies.h"
#include "platform/linux/supplyreadings.h"
#include "platform/linux/supplytree.h"
#include "platform/systemerror.h"

#include <memory>
#include <utility>

namespace platform {

namespace {

PowerSupplies readSupplies(SupplyTree &tree)
{
    PowerSupplies supplies;
    supplies.adapters = readAdapters(tree.adapters());
    auto &batteries = tree.batteries();
    const auto figures = batteries.size() == 1 ? BatteryFigures::Charge : BatteryFigures::Weight;
    for (SupplyFolder &battery : batteries)
        supplies.batteries.push_back(readBattery(battery, figures));
    // Batteries that cannot be weighed count by their own charge figures.
    if (figures == BatteryFigures::Weight && !weighedByAmounts(supplies.batteries)) {
        for (std::size_t index = 0; index < batteries.size(); ++index)
            readCapacity(batteries[index], supplies.batteries[index]);
    }
    return supplies;
}

class SysfsPowerStatusReader final : public PowerStatusReader
{
public:
    explicit SysfsPowerStatusReader(QByteArray root)
        : m_tree(std::move(root))
    {
    }
    Q_DISABLE_COPY_MOVE(SysfsPowerStatusReader)

    std::optional<PowerStatus> read() override
    {
        try {
            const auto supplies = m_tree.read(readSupplies);
            if (!supplies)
                return std::nullopt;
            return summarize(*supplies);
        } catch (const SystemError &) {
            // A supply left out for want of a file descriptor would change the figures: a battery
            // missing from the mean, an adapter missing from the power source.
            return PowerStatus::unknown();
        }
    }

private:
    SupplyTree m_tree;
};

} // namespace

std::unique_ptr<PowerStatusReader> CreatePowerStatusReader()
{
    return std::make_unique<SysfsPowerStatusReader>(powerSupplyRoot());
}

} // namespace platform
