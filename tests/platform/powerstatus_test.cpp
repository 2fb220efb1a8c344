#include "platform/powerstatus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void PrintTo(const PowerStatus &status, std::ostream *out)
{
    *out << "{mains " << int(status.mainsStatus) << ", flags " << int(status.batteryFlags)
         << ", percent " << int(status.batteryPercent) << '}';
}

} // namespace platform

namespace {

using platform::PowerStatus;

constexpr quint8 Mains = PowerStatus::OnMains;
constexpr quint8 Unknown = PowerStatus::Unknown;
constexpr quint8 Charging = PowerStatus::Charging;
constexpr quint8 NoBattery = PowerStatus::NoBattery;

// Table cases print as their names.
template <typename Case>
    requires requires(const Case &entry) { entry.name; }
void PrintTo(const Case &entry, std::ostream *out)
{
    *out << entry.name;
}

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// One node of a fake power-supply folder; its path is relative to the folder and may leave it
// ("../devices/...") the way the kernel's entries link to device folders.
struct Node
{
    enum Kind { File, Link, Fifo, Folder };
    QString path;
    QByteArray bytes; // a file's exact content, or a link's target
    Kind kind = File;
};
using Tree = std::vector<Node>;

Tree operator+(Tree first, const Tree &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A supply folder whose attributes read as the kernel writes them: the value and a newline.
Tree supply(const char *folder, std::initializer_list<std::pair<const char *, const char *>> values)
{
    Tree tree;
    for (const auto &[name, value] : values)
        tree.push_back({QString::fromLatin1(folder) + u'/' + QString::fromLatin1(name),
                        QByteArray(value) + '\n'});
    return tree;
}

Tree battery(const char *folder, const char *status, const char *capacity)
{
    return supply(folder, {{"type", "Battery"}, {"present", "1"}, {"status", status},
                           {"capacity", capacity}});
}

Tree adapter(const char *folder, const char *type, const char *online)
{
    return supply(folder, {{"type", type}, {"online", online}});
}

Tree ac(const char *online)
{
    return adapter("AC", "Mains", online);
}

Tree mouse(const char *status)
{
    return supply("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"status", status},
                                      {"capacity", "5"}, {"online", "1"}});
}

// Writes the nodes under root, a later node replacing an earlier file at the same path.
[[nodiscard]] bool write(const QString &root, const Tree &tree)
{
    if (!QDir().mkpath(root))
        return false;
    for (const Node &node : tree) {
        const QString path = root + u'/' + node.path;
        const QByteArray native = QFile::encodeName(path);
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile::remove(path);
        bool made = false;
        switch (node.kind) {
        case Node::File: {
            QFile file(path);
            made = file.open(QIODevice::WriteOnly) && file.write(node.bytes) == node.bytes.size();
            break;
        }
        case Node::Link:
            made = ::symlink(node.bytes.constData(), native.constData()) == 0;
            break;
        case Node::Fifo:
            made = ::mkfifo(native.constData(), 0644) == 0;
            break;
        case Node::Folder:
            made = QDir().mkpath(path);
            break;
        }
        if (!made)
            return false;
    }
    return true;
}

// Points the reader at a fake tree while the object lives.
class PowerSupplyRoot
{
public:
    explicit PowerSupplyRoot(const QString &path)
    {
        qputenv(Variable, QFile::encodeName(path));
    }
    ~PowerSupplyRoot() { qunsetenv(Variable); }
    Q_DISABLE_COPY_MOVE(PowerSupplyRoot)

private:
    static constexpr const char *Variable = "AMPELORA_POWER_SUPPLY_ROOT";
};

class PowerStatusTest : public testing::Test
{
protected:
    std::optional<PowerStatus> readTree(const Tree &tree)
    {
        EXPECT_TRUE(write(m_root, tree));
        return platform::CreatePowerStatusReader()->read();
    }

    QTemporaryDir m_folder;
    QString m_root = m_folder.path() + u"/power_supply"_qs;
    PowerSupplyRoot m_environment{m_root};
};

struct Machine
{
    const char *name;
    Tree tree;
    PowerStatus expected;
};

class MachineTest : public PowerStatusTest, public testing::WithParamInterface<Machine>
{
};

TEST_P(MachineTest, ReadsAsAUserSeesIt)
{
    EXPECT_EQ(readTree(GetParam().tree), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Machines, MachineTest, testing::Values(
    // One battery: the kernel's capacity wins over a differing energy figure.
    Machine{"LaptopCharging",
            battery("BAT0", "Charging", "57")
                + supply("BAT0", {{"energy_now", "30000000"}, {"energy_full", "60000000"}})
                + ac("1"),
            {Mains, Charging, 57}},
    Machine{"LaptopOnBattery", battery("BAT0", "Discharging", "80") + ac("0"), {0, 0, 80}},
    Machine{"LaptopOnMainsNotCharging", battery("BAT0", "Not charging", "80") + ac("1"),
            {Mains, 0, 80}},
    Machine{"EnergyOnlyRoundsToNearest",
            supply("BAT1", {{"type", "Battery"}, {"status", "Discharging"},
                            {"energy_now", "12345"}, {"energy_full", "20000"}})
                + adapter("ADP1", "Mains", "0"),
            {0, 0, 62}},
    Machine{"ChargeOnly",
            supply("BAT0", {{"type", "Battery"}, {"status", "Full"},
                            {"charge_now", "1500000"}, {"charge_full", "4000000"}})
                + ac("1"),
            {Mains, 0, 38}},
    Machine{"EnergyAboveFullIsFull",
            supply("BAT0", {{"type", "Battery"}, {"energy_now", "51000000"},
                            {"energy_full", "50000000"}}),
            {Unknown, 0, 100}},
    Machine{"EnergyFullOfZeroTellsNothing",
            supply("BAT0", {{"type", "Battery"}, {"energy_now", "0"}, {"energy_full", "0"}}),
            {Unknown, 0, Unknown}},
    // Two batteries weigh by what they hold: 18 + 6 of 20 + 60 Wh, not the capacities' mean 50.
    Machine{"TwoBatteriesWeighedByEnergy",
            battery("BAT0", "Discharging", "90")
                + supply("BAT0", {{"energy_now", "18000000"}, {"energy_full", "20000000"}})
                + battery("BAT1", "Not charging", "10")
                + supply("BAT1", {{"energy_now", "6000000"}, {"energy_full", "60000000"}})
                + ac("0"),
            {0, 0, 30}},
    Machine{"TwoBatteriesWeighedByCharge",
            supply("BAT0", {{"type", "Battery"}, {"charge_now", "1000000"},
                            {"charge_full", "1000000"}})
                + supply("BAT1", {{"type", "Battery"}, {"charge_now", "0"},
                                  {"charge_full", "3000000"}}),
            {Unknown, 0, 25}},
    Machine{"TwoBatteriesInDifferentUnitsAverage",
            battery("BAT0", "Discharging", "70")
                + supply("BAT0", {{"energy_now", "1"}, {"energy_full", "10"}})
                + battery("BAT1", "Discharging", "31")
                + supply("BAT1", {{"charge_now", "1"}, {"charge_full", "10"}}),
            {0, 0, 51}},
    Machine{"SecondBatteryWithoutFigureIsLeftOut",
            battery("BAT0", "Discharging", "64") + battery("BAT1", "Discharging", "abc"),
            {0, 0, 64}},
    Machine{"SecondBatteryNotPresent",
            battery("BAT0", "Discharging", "50")
                + supply("BAT1", {{"type", "Battery"}, {"present", "0"}, {"status", "Unknown"},
                                  {"capacity", "0"}}),
            {0, 0, 50}},
    Machine{"OnlyBatteryNotPresent",
            supply("BAT0", {{"type", "Battery"}, {"present", "0"}, {"capacity", "0"}}) + ac("1"),
            {Mains, NoBattery, Unknown}},
    Machine{"DesktopWithAc", ac("1"), {Mains, NoBattery, Unknown}},
    Machine{"DesktopWithAcad", adapter("ACAD", "Mains", "1"), {Mains, NoBattery, Unknown}},
    Machine{"UsbCOnlineBesideOfflineMains",
            battery("BAT0", "Charging", "42") + ac("0")
                + adapter("ucsi-source-psy-USBC000:001", "USB", "0")
                + adapter("ucsi-source-psy-USBC000:002", "USB", "1"),
            {Mains, Charging, 42}},
    Machine{"UsbCAllOffline",
            battery("BAT0", "Discharging", "42")
                + adapter("ucsi-source-psy-USBC000:001", "USB", "0")
                + adapter("ucsi-source-psy-USBC000:002", "USB", "0"),
            {0, 0, 42}},
    Machine{"ProgrammableUsbPdOnline",
            battery("BAT0", "Charging", "42") + adapter("USBC0", "USB_PD", "2"),
            {Mains, Charging, 42}},
    Machine{"AdapterWithoutOnlineTellsNothing",
            battery("BAT0", "Discharging", "42") + supply("AC", {{"type", "Mains"}}),
            {0, 0, 42}},
    Machine{"UpsIsNeitherBatteryNorAdapter",
            supply("ups0", {{"type", "UPS"}, {"status", "Charging"}, {"capacity", "100"},
                            {"online", "1"}})
                + battery("BAT0", "Discharging", "45") + ac("0"),
            {0, 0, 45}},
    Machine{"MouseBesideLaptopIsIgnored",
            mouse("Charging") + battery("BAT0", "Discharging", "77") + ac("0"), {0, 0, 77}},
    Machine{"MouseAlone", mouse("Charging") + ac("1"), {Mains, NoBattery, Unknown}},
    Machine{"MouseAloneTellsNoMains", mouse("Charging"), {Unknown, NoBattery, Unknown}},
    Machine{"NoAdapterCharging", battery("BAT0", "Charging", "20"), {Mains, Charging, 20}},
    Machine{"NoAdapterDischarging", battery("BAT0", "Discharging", "20"), {0, 0, 20}},
    Machine{"NoAdapterFull", battery("BAT0", "Full", "100"), {Mains, 0, 100}},
    Machine{"NoAdapterNotCharging", battery("BAT0", "Not charging", "80"), {Mains, 0, 80}},
    Machine{"NoAdapterUnknown", battery("BAT0", "Unknown", "80"), {Unknown, 0, 80}},
    Machine{"NoAdapterOneOfTwoIdles",
            battery("BAT0", "Not charging", "80") + battery("BAT1", "Discharging", "40"),
            {0, 0, 60}},
    Machine{"Empty", {}, {Unknown, NoBattery, Unknown}},
    // The kernel's entries are links to device folders.
    Machine{"EntriesLinkToDeviceFolders",
            supply("../devices/LNXSYSTM:00/PNP0C0A:00/power_supply/BAT0",
                   {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "66"}})
                + supply("../devices/LNXSYSTM:00/ACPI0003:00/power_supply/AC",
                         {{"type", "Mains"}, {"online", "0"}})
                + Tree{{u"BAT0"_qs, "../devices/LNXSYSTM:00/PNP0C0A:00/power_supply/BAT0",
                        Node::Link},
                       {u"AC"_qs, "../devices/LNXSYSTM:00/ACPI0003:00/power_supply/AC",
                        Node::Link}},
            {0, 0, 66}},
    // Broken entries and files spoil only what they hold.
    Machine{"LinkLoopEntries",
            battery("BAT0", "Discharging", "33")
                + Tree{{u"loopA"_qs, "loopB", Node::Link}, {u"loopB"_qs, "loopA", Node::Link}},
            {0, 0, 33}},
    Machine{"LinkLoopAttribute",
            battery("BAT0", "Discharging", "33") + ac("0")
                + supply("BAT0", {{"energy_now", "1"}, {"energy_full", "4"}})
                + Tree{{u"BAT0/capacity"_qs, "capacity", Node::Link},
                       {u"AC/online"_qs, "online", Node::Link}},
            {0, 0, 25}},
    Machine{"EntryLinkingNowhere",
            battery("BAT0", "Discharging", "33") + Tree{{u"BAT1"_qs, "../gone/BAT1", Node::Link}},
            {0, 0, 33}},
    Machine{"EmptyTypeFile",
            battery("BAT0", "Discharging", "33") + battery("BAT1", "Charging", "90")
                + Tree{{u"BAT1/type"_qs, ""}},
            {0, 0, 33}},
    Machine{"FifoAndFolderAsAttributes",
            battery("BAT0", "Charging", "33") + ac("1")
                + Tree{{u"BAT0/status"_qs, {}, Node::Fifo},
                       {u"BAT0/capacity"_qs, {}, Node::Folder}},
            {Mains, 0, Unknown}},
    Machine{"StrayFile",
            battery("BAT0", "Discharging", "33") + Tree{{u"uevent"_qs, "POWER_SUPPLY_NAME=BAT9\n"}},
            {0, 0, 33}}),
    caseName<Machine>);

// Only plain integers 0..100 are taken from `capacity`; otherwise energy tells, if it can.
struct CapacityText
{
    const char *name;
    QByteArray bytes;
    quint8 alone;      // the battery has nothing else
    quint8 withEnergy; // the battery also holds 1 of 4 Wh
};

class CapacityTextTest : public PowerStatusTest, public testing::WithParamInterface<CapacityText>
{
};

TEST_P(CapacityTextTest, IsTrustedOnlyWhenPlain)
{
    const Tree laptop = battery("BAT0", "Discharging", "0")
                        + Tree{{u"BAT0/capacity"_qs, GetParam().bytes}};
    EXPECT_EQ(readTree(laptop), (PowerStatus{0, 0, GetParam().alone}));
    const Tree withEnergy = supply("BAT0", {{"energy_now", "1000000"}, {"energy_full", "4000000"}});
    EXPECT_EQ(readTree(withEnergy), (PowerStatus{0, 0, GetParam().withEnergy}));
}

INSTANTIATE_TEST_SUITE_P(
    Capacities, CapacityTextTest,
    testing::Values(CapacityText{"Plain", "73\n", 73, 73},
                    CapacityText{"Zero", "0\n", 0, 0},
                    CapacityText{"TrailingNewlines", "100\n\n", 100, 100},
                    CapacityText{"SurroundingSpace", "  42 \n", 42, 42},
                    CapacityText{"Letters", "abc\n", Unknown, 25},
                    CapacityText{"Negative", "-5\n", Unknown, 25},
                    CapacityText{"PlusSign", "+5\n", Unknown, 25},
                    CapacityText{"AboveHundred", "250\n", Unknown, 25},
                    CapacityText{"Empty", "", Unknown, 25},
                    CapacityText{"OnlyNewline", "\n", Unknown, 25},
                    CapacityText{"NumberAndText", "42%\n", Unknown, 25},
                    CapacityText{"Overflowing", "99999999999999999999999\n", Unknown, 25},
                    CapacityText{"LongerThanAValue", "42" + QByteArray(300, ' ') + "7\n", Unknown,
                                 25}),
    caseName<CapacityText>);

// What stands where the folder should be.
struct UnusableRoot
{
    const char *name;
    QByteArray bytes;
    Node::Kind kind;
};

class UnusableRootTest : public PowerStatusTest, public testing::WithParamInterface<UnusableRoot>
{
};

TEST_P(UnusableRootTest, GivesNoReading)
{
    const Node root{u"power_supply"_qs, GetParam().bytes, GetParam().kind};
    ASSERT_TRUE(write(m_folder.path(), {root}));
    EXPECT_EQ(platform::CreatePowerStatusReader()->read(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Roots, UnusableRootTest,
                         testing::Values(UnusableRoot{"Missing", "../nowhere", Node::Link},
                                         UnusableRoot{"AFile", "BAT0\n", Node::File},
                                         UnusableRoot{"ALinkLoop", "power_supply", Node::Link}),
                         caseName<UnusableRoot>);

// One reader follows the machine as supplies come and go, and as the folder itself does.
TEST_F(PowerStatusTest, FollowsSuppliesAddedAndRemoved)
{
    struct Step
    {
        Tree add;
        std::vector<const char *> remove;
        std::optional<PowerStatus> expected;
    };
    // The folder comes later (a demo tree made after start-up) and goes at the end; "." is it.
    const Step steps[] = {
        {{}, {}, std::nullopt},
        {battery("BAT0", "Charging", "80")
             + supply("BAT0", {{"energy_now", "40"}, {"energy_full", "50"}}) + ac("1"),
         {}, PowerStatus{Mains, Charging, 80}},
        {battery("BAT1", "Discharging", "20")
             + supply("BAT1", {{"energy_now", "10"}, {"energy_full", "50"}}),
         {}, PowerStatus{Mains, Charging, 50}},
        {{}, {"BAT1"}, PowerStatus{Mains, Charging, 80}},
        {adapter("ucsi-source-psy-USBC000:001", "USB", "1") + ac("0"), {},
         PowerStatus{Mains, Charging, 80}},
        {{}, {"ucsi-source-psy-USBC000:001"}, PowerStatus{0, Charging, 80}},
        {{}, {"BAT0", "AC"}, PowerStatus{Unknown, NoBattery, Unknown}},
        {{}, {"."}, std::nullopt},
    };
    const auto reader = platform::CreatePowerStatusReader();
    for (std::size_t index = 0; index < std::size(steps); ++index) {
        SCOPED_TRACE(testing::Message() << "step " << index);
        const Step &step = steps[index];
        ASSERT_TRUE(step.add.empty() || write(m_root, step.add));
        for (const char *folder : step.remove)
            ASSERT_TRUE(QDir(m_root + u'/' + QString::fromLatin1(folder)).removeRecursively());
        EXPECT_EQ(reader->read(), step.expected);
    }
}

} // namespace
