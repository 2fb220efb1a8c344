/*
 * Checks what a power status reader makes of folders laid out like the kernel's power_supply tree.
 * The fixture gives a scratch root; trees of supplies are written there, a reader is made and its
 * reading is compared with an expected PowerStatus. Tables of cases cover whole machines, odd
 * capacity texts and an unusable root, each with a fresh reader. Later tests keep one reader
 * across changes to the tree, to show that nothing stale survives in it. The last ones make
 * opening files fail and accept only the full truth or PowerStatus::unknown(), never a reading of
 * part of the machine.
 */
#include "platform/powerstatus.h"

#include "tests/namedcases.h"
#include "tests/platform/powerprint.h"
#include "tests/platform/powersupplytree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::PowerSource;
using platform::PowerStatus;

constexpr PowerSource Mains = PowerSource::Mains;
constexpr PowerSource OnBattery = PowerSource::Battery;
constexpr PowerSource UnknownSource = PowerSource::Unknown;
constexpr bool Charging = true;
// Says only that no battery is charging: expected for "Discharging" as well as for "Full", "Not
// charging" and "Unknown".
constexpr bool Idle = false;
// A battery whose charge cannot be told, which is not the same as one at 0 percent.
constexpr std::optional<int> None;

// Expected reading of a machine with at least one battery of its own; percent is the figure for
// all its batteries together.
constexpr PowerStatus withBattery(PowerSource source, bool charging, std::optional<int> percent)
{
    // The values go by position: the second says that there is a battery, the third that it
    // charges. Swapping the two would still compile.
    return {source, true, charging, percent};
}

// Without a battery there is nothing to charge and no percentage, so only the source differs
// between such machines.
constexpr PowerStatus withoutBattery(PowerSource source)
{
    return {source, false, false, None};
}

// The largest unsigned 64-bit number, as text because attributes are files. Multiplying it by 100,
// or adding two of it, no longer fits in 64 bits, which the cases that use it rely on.
constexpr const char *Max = "18446744073709551615";

// A battery without `capacity`, so the percentage can come only from the ratio of now to full: "1"
// of "4" makes 25. The figures are passed as text to allow values beyond what an int holds.
Tree energyBattery(const char *folder, const char *now, const char *full)
{
    return supply(folder, {{"type", "Battery"},
                           {"status", "Discharging"},
                           {"energy_now", now},
                           {"energy_full", full}});
}

// The same battery told in charge instead of energy. The two units cannot be added up, so the
// cases that mix them expect the mean of the batteries' percentages instead.
Tree chargeBattery(const char *folder, const char *now, const char *full)
{
    return supply(folder, {{"type", "Battery"},
                           {"status", "Discharging"},
                           {"charge_now", now},
                           {"charge_full", full}});
}

class PowerStatusTest : public PowerSupplyTreeTest
{
protected:
    // Adds the tree to what the test has already written and reads the result. A second call in
    // the same test therefore sees the files of both, which the capacity cases build on.
    std::optional<PowerStatus> readTree(const Tree &tree)
    {
        // ASSERT_TRUE would not compile here, as it returns without a value from a function that
        // has to give one.
        EXPECT_TRUE(write(m_root, tree));
        // A new reader for each call, so that nothing learnt from an earlier tree can colour the
        // reading.
        return platform::CreatePowerStatusReader()->read();
    }
};

struct Machine
{
    // Part of the test's name through caseName, and so kept unique within the table and to letters
    // and digits, as GoogleTest asks.
    const char *name;
    // Pieces joined with + may name the same folder more than once: their attributes come together
    // there, and a later entry for the same path replaces the earlier one, as the empty `type` of
    // EmptyTypeFile does.
    Tree tree;
    // Percentages are rounded to the nearest, halves up: 12345 of 20000 is 61.7 and gives 62,
    // 1500000 of 4000000 is 37.5 and gives 38. Batteries in different units at 70 and 31 average
    // 50.5, which gives 51.
    PowerStatus expected;
};

class MachineTest : public PowerStatusTest, public testing::WithParamInterface<Machine>
{
};

// The source expected in the table follows one order. An adapter online means mains, even beside
// another that is offline; adapters that are all offline mean battery. Where no adapter tells, the
// batteries' status decides: "Discharging" on any of them means battery, "Charging", "Full" or
// "Not charging" means mains, and "Unknown" leaves the source unknown.
TEST_P(MachineTest, ReadsAsAUserSeesIt)
{
    EXPECT_EQ(readTree(GetParam().tree), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Machines, MachineTest, testing::Values(
    // One battery: the kernel's capacity wins over a differing energy figure.
    Machine{"LaptopCharging",
            battery("BAT0", "Charging", "57")
                + supply("BAT0", {{"energy_now", "30000000"}, {"energy_full", "60000000"}})
                + ac("1"),
            withBattery(Mains, Charging, 57)},
    Machine{"LaptopOnBattery", battery("BAT0", "Discharging", "80") + ac("0"),
            withBattery(OnBattery, Idle, 80)},
    Machine{"LaptopOnMainsNotCharging", battery("BAT0", "Not charging", "80") + ac("1"),
            withBattery(Mains, Idle, 80)},
    Machine{"EnergyOnlyRoundsToNearest",
            supply("BAT1", {{"type", "Battery"}, {"status", "Discharging"},
                            {"energy_now", "12345"}, {"energy_full", "20000"}})
                + adapter("ADP1", "Mains", "0"),
            withBattery(OnBattery, Idle, 62)},
    Machine{"ChargeOnly",
            supply("BAT0", {{"type", "Battery"}, {"status", "Full"},
                            {"charge_now", "1500000"}, {"charge_full", "4000000"}})
                + ac("1"),
            withBattery(Mains, Idle, 38)},
    Machine{"EnergyAboveFullIsFull",
            supply("BAT0", {{"type", "Battery"}, {"energy_now", "51000000"},
                            {"energy_full", "50000000"}}),
            withBattery(UnknownSource, Idle, 100)},
    Machine{"EnergyFullOfZeroTellsNothing",
            supply("BAT0", {{"type", "Battery"}, {"energy_now", "0"}, {"energy_full", "0"}}),
            withBattery(UnknownSource, Idle, None)},
    // Kernel figures are 64-bit: a ratio of them saturates at full, never wraps or overflows.
    Machine{"EnergyMaxAgainstOne", energyBattery("BAT0", Max, "1"),
            withBattery(OnBattery, Idle, 100)},
    Machine{"EnergyTenToTheSeventeenAgainstThousand",
            energyBattery("BAT0", "100000000000000000", "1000"),
            withBattery(OnBattery, Idle, 100)},
    Machine{"EnergyOneAgainstMax", energyBattery("BAT0", "1", Max),
            withBattery(OnBattery, Idle, 0)},
    Machine{"ChargeMaxAgainstOne", chargeBattery("BAT0", Max, "1"),
            withBattery(OnBattery, Idle, 100)},
    Machine{"TwoBatteriesMaxAgainstOne",
            energyBattery("BAT0", Max, "1") + energyBattery("BAT1", Max, "1"),
            withBattery(OnBattery, Idle, 100)},
    Machine{"TwoBatteriesOneFarAboveFull",
            energyBattery("BAT0", Max, "1") + energyBattery("BAT1", "0", "1000"),
            withBattery(OnBattery, Idle, 100)},
    Machine{"TwoBatteriesSummedBeyond64Bits",
            chargeBattery("BAT0", Max, Max) + chargeBattery("BAT1", "0", Max),
            withBattery(OnBattery, Idle, 50)},
    // Two batteries weigh by what they hold: 18 + 6 of 20 + 60 Wh, not the capacities' mean 50.
    Machine{"TwoBatteriesWeighedByEnergy",
            battery("BAT0", "Discharging", "90")
                + supply("BAT0", {{"energy_now", "18000000"}, {"energy_full", "20000000"}})
                + battery("BAT1", "Not charging", "10")
                + supply("BAT1", {{"energy_now", "6000000"}, {"energy_full", "60000000"}})
                + ac("0"),
            withBattery(OnBattery, Idle, 30)},
    Machine{"TwoBatteriesWeighedByCharge",
            supply("BAT0", {{"type", "Battery"}, {"charge_now", "1000000"},
                            {"charge_full", "1000000"}})
                + supply("BAT1", {{"type", "Battery"}, {"charge_now", "0"},
                                  {"charge_full", "3000000"}}),
            withBattery(UnknownSource, Idle, 25)},
    Machine{"TwoBatteriesInDifferentUnitsAverage",
            battery("BAT0", "Discharging", "70")
                + supply("BAT0", {{"energy_now", "1"}, {"energy_full", "10"}})
                + battery("BAT1", "Discharging", "31")
                + supply("BAT1", {{"charge_now", "1"}, {"charge_full", "10"}}),
            withBattery(OnBattery, Idle, 51)},
    Machine{"DifferentUnitsFallBackToEnergyWithoutCapacity",
            energyBattery("BAT0", "1", "4") + battery("BAT1", "Discharging", "70")
                + supply("BAT1", {{"charge_now", "3"}, {"charge_full", "4"}}),
            withBattery(OnBattery, Idle, 48)},
    Machine{"SecondBatteryWithoutFigureIsLeftOut",
            battery("BAT0", "Discharging", "64") + battery("BAT1", "Discharging", "abc"),
            withBattery(OnBattery, Idle, 64)},
    Machine{"SecondBatteryNotPresent",
            battery("BAT0", "Discharging", "50")
                + supply("BAT1", {{"type", "Battery"}, {"present", "0"}, {"status", "Unknown"},
                                  {"capacity", "0"}}),
            withBattery(OnBattery, Idle, 50)},
    Machine{"OnlyBatteryNotPresent",
            supply("BAT0", {{"type", "Battery"}, {"present", "0"}, {"capacity", "0"}}) + ac("1"),
            withoutBattery(Mains)},
    Machine{"DesktopWithAc", ac("1"), withoutBattery(Mains)},
    Machine{"DesktopWithAcad", adapter("ACAD", "Mains", "1"), withoutBattery(Mains)},
    Machine{"UsbCOnlineBesideOfflineMains",
            battery("BAT0", "Charging", "42") + ac("0")
                + adapter("ucsi-source-psy-USBC000:001", "USB", "0")
                + adapter("ucsi-source-psy-USBC000:002", "USB", "1"),
            withBattery(Mains, Charging, 42)},
    Machine{"UsbCAllOffline",
            battery("BAT0", "Discharging", "42")
                + adapter("ucsi-source-psy-USBC000:001", "USB", "0")
                + adapter("ucsi-source-psy-USBC000:002", "USB", "0"),
            withBattery(OnBattery, Idle, 42)},
    Machine{"ProgrammableUsbPdOnline",
            battery("BAT0", "Charging", "42") + adapter("USBC0", "USB_PD", "2"),
            withBattery(Mains, Charging, 42)},
    Machine{"AdapterWithoutOnlineTellsNothing",
            battery("BAT0", "Discharging", "42") + supply("AC", {{"type", "Mains"}}),
            withBattery(OnBattery, Idle, 42)},
    Machine{"UpsIsNeitherBatteryNorAdapter",
            ups() + battery("BAT0", "Discharging", "45") + ac("0"),
            withBattery(OnBattery, Idle, 45)},
    Machine{"MouseBesideLaptopIsIgnored",
            mouse("Charging") + battery("BAT0", "Discharging", "77") + ac("0"),
            withBattery(OnBattery, Idle, 77)},
    Machine{"MouseAlone", mouse("Charging") + ac("1"), withoutBattery(Mains)},
    Machine{"MouseAloneTellsNoMains", mouse("Charging"), withoutBattery(UnknownSource)},
    Machine{"NoAdapterCharging", battery("BAT0", "Charging", "20"),
            withBattery(Mains, Charging, 20)},
    Machine{"NoAdapterDischarging", battery("BAT0", "Discharging", "20"),
            withBattery(OnBattery, Idle, 20)},
    Machine{"NoAdapterFull", battery("BAT0", "Full", "100"), withBattery(Mains, Idle, 100)},
    Machine{"NoAdapterNotCharging", battery("BAT0", "Not charging", "80"),
            withBattery(Mains, Idle, 80)},
    Machine{"NoAdapterUnknown", battery("BAT0", "Unknown", "80"),
            withBattery(UnknownSource, Idle, 80)},
    Machine{"NoAdapterOneOfTwoIdles",
            battery("BAT0", "Not charging", "80") + battery("BAT1", "Discharging", "40"),
            withBattery(OnBattery, Idle, 60)},
    Machine{"Empty", {}, withoutBattery(UnknownSource)},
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
            withBattery(OnBattery, Idle, 66)},
    // Broken entries and files spoil only what they hold.
    Machine{"LinkLoopEntries",
            battery("BAT0", "Discharging", "33")
                + Tree{{u"loopA"_qs, "loopB", Node::Link}, {u"loopB"_qs, "loopA", Node::Link}},
            withBattery(OnBattery, Idle, 33)},
    Machine{"LinkLoopAttribute",
            battery("BAT0", "Discharging", "33") + ac("0")
                + supply("BAT0", {{"energy_now", "1"}, {"energy_full", "4"}})
                + Tree{{u"BAT0/capacity"_qs, "capacity", Node::Link},
                       {u"AC/online"_qs, "online", Node::Link}},
            withBattery(OnBattery, Idle, 25)},
    Machine{"EntryLinkingNowhere",
            battery("BAT0", "Discharging", "33") + Tree{{u"BAT1"_qs, "../gone/BAT1", Node::Link}},
            withBattery(OnBattery, Idle, 33)},
    Machine{"EmptyTypeFile",
            battery("BAT0", "Discharging", "33") + battery("BAT1", "Charging", "90")
                + Tree{{u"BAT1/type"_qs, ""}},
            withBattery(OnBattery, Idle, 33)},
    Machine{"FifoAndFolderAsAttributes",
            battery("BAT0", "Charging", "33") + ac("1")
                + Tree{{u"BAT0/status"_qs, {}, Node::Fifo},
                       {u"BAT0/capacity"_qs, {}, Node::Folder}},
            withBattery(Mains, Idle, None)},
    Machine{"StrayFile",
            battery("BAT0", "Discharging", "33") + Tree{{u"uevent"_qs, "POWER_SUPPLY_NAME=BAT9\n"}},
            withBattery(OnBattery, Idle, 33)}),
    caseName<Machine>);
// clang-format on

// Only plain integers 0..100 are taken from `capacity`; otherwise energy tells, if it can.
struct CapacityText
{
    // Names the kind of text, since the bytes themselves could not stand in a test name.
    const char *name;
    // Written to the file as it is, with newlines and spaces, because how these are treated is
    // what the cases are about.
    QByteArray bytes;
    // None where the text is refused: with no energy figures there is nothing to fall back on.
    std::optional<int> alone;      // the battery has nothing else
    // Either the plain capacity, which wins over energy, or 25 from the fallback. No accepted text
    // in the table says 25, so the two cannot be confused.
    std::optional<int> withEnergy; // the battery also holds 1 of 4 Wh
};

class CapacityTextTest : public PowerStatusTest, public testing::WithParamInterface<CapacityText>
{
};

TEST_P(CapacityTextTest, IsTrustedOnlyWhenPlain)
{
    // battery() first writes a well-formed capacity of 0, then the second piece puts the bytes
    // under test in its place. Had the replacement failed, the reading would be 0 rather than
    // None.
    const Tree laptop =
        battery("BAT0", "Discharging", "0") + Tree{{u"BAT0/capacity"_qs, GetParam().bytes}};
    EXPECT_EQ(readTree(laptop), withBattery(OnBattery, Idle, GetParam().alone));
    // Holds only the two added files. The type, status and capacity under test are still on disk
    // from the first reading.
    const Tree withEnergy = supply("BAT0", {{"energy_now", "1000000"}, {"energy_full", "4000000"}});
    EXPECT_EQ(readTree(withEnergy), withBattery(OnBattery, Idle, GetParam().withEnergy));
}

// A sign is refused even where the number would be in range, as with "+5", while spaces and
// newlines around the digits are allowed. LongerThanAValue puts its second number after 300
// spaces: a reader that looked only at the beginning would take it for a plain 42.
INSTANTIATE_TEST_SUITE_P(
    Capacities, CapacityTextTest,
    testing::Values(
        CapacityText{"Plain", "73\n", 73, 73}, CapacityText{"Zero", "0\n", 0, 0},
        CapacityText{"TrailingNewlines", "100\n\n", 100, 100},
        CapacityText{"SurroundingSpace", "  42 \n", 42, 42},
        CapacityText{"Letters", "abc\n", None, 25}, CapacityText{"Negative", "-5\n", None, 25},
        CapacityText{"PlusSign", "+5\n", None, 25}, CapacityText{"AboveHundred", "250\n", None, 25},
        CapacityText{"Empty", "", None, 25}, CapacityText{"OnlyNewline", "\n", None, 25},
        CapacityText{"NumberAndText", "42%\n", None, 25},
        CapacityText{"Overflowing", "99999999999999999999999\n", None, 25},
        CapacityText{"LongerThanAValue", "42" + QByteArray(300, ' ') + "7\n", None, 25}),
    caseName<CapacityText>);

// What stands where the folder should be.
struct UnusableRoot
{
    const char *name;
    // The target for a link, the content for a file.
    QByteArray bytes;
    Node::Kind kind;
};

class UnusableRootTest : public PowerStatusTest, public testing::WithParamInterface<UnusableRoot>
{
};

// Expects no value at all, unlike the Empty machine above: there the folder exists and holds no
// supplies, which is a reading of its own, without a battery and with the source unknown.
TEST_P(UnusableRootTest, GivesNoReading)
{
    // Takes the place of the power_supply folder itself, so it is written into m_folder and not
    // inside m_root.
    const Node root{u"power_supply"_qs, GetParam().bytes, GetParam().kind};
    ASSERT_TRUE(write(m_folder.path(), {root}));
    EXPECT_EQ(platform::CreatePowerStatusReader()->read(), std::nullopt);
}

// ALinkLoop is a link whose target is its own name, so following it never reaches a folder.
// Missing is a link as well, to a path where nothing stands.
INSTANTIATE_TEST_SUITE_P(Roots, UnusableRootTest,
                         testing::Values(UnusableRoot{"Missing", "../nowhere", Node::Link},
                                         UnusableRoot{"AFile", "BAT0\n", Node::File},
                                         UnusableRoot{"ALinkLoop", "power_supply", Node::Link}),
                         caseName<UnusableRoot>);

// One reader follows the machine as supplies come and go, and as the folder itself does.
TEST_F(PowerStatusTest, FollowsSuppliesAddedAndRemoved)
{
    // One change to the tree and the reading after it. Each step starts from what the steps before
    // have left, so their order matters.
    struct Step
    {
        // Written before anything is removed. It may also change a supply that is there already,
        // as ac("0") does when the USB adapter arrives.
        Tree add;
        // Folder names below m_root, removed with all they hold.
        std::vector<const char *> remove;
        // Two batteries with 40 of 50 and 10 of 50 give 50 of 100, so 50 percent; without BAT1 it
        // is 80 again. Once the USB adapter is gone and AC is offline, the source is battery
        // although BAT0 still says "Charging": the adapters' word goes before the status.
        std::optional<PowerStatus> expected;
    };
    // The folder comes later (a demo tree made after start-up) and goes at the end; "." is it.
    const Step steps[] = {
        {{}, {}, std::nullopt},
        {battery("BAT0", "Charging", "80")
             + supply("BAT0", {{"energy_now", "40"}, {"energy_full", "50"}}) + ac("1"),
         {},
         withBattery(Mains, Charging, 80)},
        {battery("BAT1", "Discharging", "20")
             + supply("BAT1", {{"energy_now", "10"}, {"energy_full", "50"}}),
         {},
         withBattery(Mains, Charging, 50)},
        {{}, {"BAT1"}, withBattery(Mains, Charging, 80)},
        {adapter("ucsi-source-psy-USBC000:001", "USB", "1") + ac("0"),
         {},
         withBattery(Mains, Charging, 80)},
        {{}, {"ucsi-source-psy-USBC000:001"}, withBattery(OnBattery, Charging, 80)},
        {{}, {"BAT0", "AC"}, withoutBattery(UnknownSource)},
        {{}, {"."}, std::nullopt},
    };
    // Made while the folder does not exist, so the reader has to look for it at each reading and
    // not only when it is created.
    const auto reader = platform::CreatePowerStatusReader();
    for (std::size_t index = 0; index < std::size(steps); ++index) {
        SCOPED_TRACE(testing::Message() << "step " << index);
        const Step &step = steps[index];
        // An empty tree is not written at all, so step 0 does not touch a folder that must still
        // be missing.
        ASSERT_TRUE(step.add.empty() || write(m_root, step.add));
        for (const char *folder : step.remove)
            ASSERT_TRUE(QDir(m_root + u'/' + QString::fromLatin1(folder)).removeRecursively());
        EXPECT_EQ(reader->read(), step.expected);
    }
}

// One reader keeps what it learnt of a supply only while that supply lasts, and only what cannot
// change: a supply caught half made, or replaced under its name, is read afresh.
TEST_F(PowerStatusTest, LearnsEachSupplyAfresh)
{
    const auto reader = platform::CreatePowerStatusReader();
    // The kernel links a supply before it adds the attributes: first without `type`, then a
    // peripheral's battery before its `scope`.
    ASSERT_TRUE(write(
        m_root,
        supply("BAT0", {{"status", "Discharging"}, {"capacity", "40"}})
            + supply("hid", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "5"}})));
    // BAT0 has no `type` yet and is left out, whatever else it says. The entry hid still passes
    // for a battery of the machine, since nothing marks it as a peripheral's. With no adapter, its
    // "Charging" makes the source mains.
    EXPECT_EQ(reader->read(), withBattery(Mains, Charging, 5));
    // Adds the late attributes to the two folders already there; their other files stay as they
    // were.
    ASSERT_TRUE(write(m_root, supply("BAT0", {{"type", "Battery"}})
                                  + supply("hid", {{"scope", "Device"}})));
    // Both judgements turn round: BAT0 now counts, and hid drops out through its scope. A reader
    // that had kept either first impression would miss BAT0's 40 or still weigh in the 5.
    EXPECT_EQ(reader->read(), withBattery(OnBattery, Idle, 40));

    // BAT0 replaced by an adapter of the same name: made beside it, then moved in.
    ASSERT_TRUE(write(m_root, adapter("new", "Mains", "1")));
    ASSERT_TRUE(QDir(m_root + u"/BAT0"_qs).removeRecursively());
    // No reading falls between the removal and this rename, so the reader finds a BAT0 at both
    // readings and never sees it absent. It cannot tell the new supply by its name.
    ASSERT_TRUE(QDir(m_root).rename(u"new"_qs, u"BAT0"_qs));
    // A remembered type would still make BAT0 a battery here. The peripheral hid is left in the
    // tree and goes on being ignored.
    EXPECT_EQ(reader->read(), withoutBattery(Mains));
}

// A reader keeps its attributes open between readings: each of the ways a value changes on a
// fake tree (written in place, a new file renamed over it, removed) is seen at the next reading.
TEST_F(PowerStatusTest, SeesEachChangeOfAKeptAttribute)
{
    ASSERT_TRUE(write(m_root, battery("BAT0", "Discharging", "80") + ac("0")));
    const auto reader = platform::CreatePowerStatusReader();
    // This first reading is what makes the reader open its files; without it, the changes below
    // would meet nothing kept.
    ASSERT_EQ(reader->read(), withBattery(OnBattery, Idle, 80));

    const QString capacity = m_root + u"/BAT0/capacity"_qs;
    {
        QFile file(capacity);
        // Opens the existing file and empties it, so the path goes on naming the same file and a
        // kept descriptor sees the new text when it reads from the start again.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write("79\n"), 3);
    }
    EXPECT_EQ(reader->read(), withBattery(OnBattery, Idle, 79));

    const QString renamed = m_root + u"/BAT0/.capacity.new"_qs;
    // Written beside the attribute, in the same folder, so that the rename below stays within one
    // file system and replaces the old file in one step.
    ASSERT_TRUE(write(m_root, {Node{u"BAT0/.capacity.new"_qs, "78\n"}}));
    ASSERT_EQ(
        ::rename(QFile::encodeName(renamed).constData(), QFile::encodeName(capacity).constData()),
        0);
    // The path now names another file. A descriptor kept from before still refers to the old one,
    // which would go on saying 79.
    EXPECT_EQ(reader->read(), withBattery(OnBattery, Idle, 78));

    // An open descriptor outlives the removal of its file and could still give 78, so the reader
    // has to notice that the name is gone.
    ASSERT_TRUE(QFile::remove(capacity));
    // The battery itself stays, with its status: only the percentage is lost, as there are no
    // energy or charge figures to take its place.
    EXPECT_EQ(reader->read(), withBattery(OnBattery, Idle, None));
    // Overwrites `online` of the adapter that the reader already knows, so that a second supply's
    // kept attribute is seen to change too.
    ASSERT_TRUE(write(m_root, ac("1")));
    EXPECT_EQ(reader->read(), withBattery(Mains, Idle, None));
}

// A reading cut short by a failure would leave supplies out and report what is left as the
// machine's state; it must report that nothing is known instead.
class ReadingFailureTest : public PowerStatusTest
{
protected:
    // Two batteries weighed together, and an adapter: a reading that misses any of them is wrong.
    const Tree m_laptop =
        battery("BAT0", "Charging", "81")
        + supply("BAT0", {{"energy_now", "40500000"}, {"energy_full", "50000000"}})
        + battery("BAT1", "Not charging", "40")
        + supply("BAT1", {{"energy_now", "8000000"}, {"energy_full", "20000000"}}) + ac("1");
    // 40.5 + 8 of 50 + 20 Wh is 48.5 of 70, or 69.3 percent. A reading that lost BAT1 would say
    // 81, one that lost BAT0 40, so neither passes for the truth.
    const PowerStatus m_truth = withBattery(Mains, Charging, 69);
};

// Lowers the limit of open files while it lives.
class OpenFileLimit
{
public:
    // The limit is one above the highest descriptor number that may be given out, not a count of
    // open files. Descriptors already open stay usable whatever their number.
    explicit OpenFileLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        // Only the soft limit is changed. The hard limit stays as it was, which lets a process
        // without privileges raise the soft one again.
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    // Puts back what was in force when this object was made, so nested objects must end in reverse
    // order, as scopes see to.
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    // A copy would lift the limit when it ended, while the first object still counted on it.
    Q_DISABLE_COPY_MOVE(OpenFileLimit)

    bool lowered() const { return m_lowered; }

private:
    rlimit m_saved{};
    // Tells whether the system took the new limit; without it the readings would prove nothing.
    bool m_lowered = false;
};

// A reader keeps its descriptors open, so the limit bites where it opens them: its first reading.
TEST_F(ReadingFailureTest, OutOfFileDescriptorsReadsAsUnknown)
{
    // Written before any limit is set, since writing the tree needs descriptors too.
    ASSERT_TRUE(write(m_root, m_laptop));

    // From no descriptor left to plenty: each limit cuts the reading at another file.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // open() gives out the lowest free number, so a limit of exactly this number leaves none to
    // open once it is closed again. Each spare added to it allows one number more.
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    // The index of a reading is the number of spare descriptors it had, from 0 to 32.
    std::vector<std::optional<PowerStatus>> readings;
    for (int spare = 0; spare <= 32; ++spare) {
        // A new reader each round, made before the limit falls, so that no files opened in an
        // earlier round help it and only the reading itself is cut short. Both objects end with
        // the round, which frees the numbers for the next.
        const auto reader = platform::CreatePowerStatusReader();
        const OpenFileLimit limit(static_cast<rlim_t>(lowestFree + spare));
        ASSERT_TRUE(limit.lowered());
        readings.push_back(reader->read());
        // Once descriptors are free again, the same reader recovers.
        if (spare == 0) {
            // Raises the limit this time, to 64 above the lowest free number, and puts back the
            // one without spares when the block ends.
            const OpenFileLimit lifted(static_cast<rlim_t>(lowestFree + 64));
            // The failed reading must not leave the reader with a half-made list of supplies, or
            // it would go on missing some here.
            EXPECT_EQ(reader->read(), m_truth);
        }
    }

    EXPECT_EQ(readings.front(), PowerStatus::unknown());
    // Shows that 32 spare descriptors are enough for the whole tree; otherwise the loop would
    // never have reached a complete reading.
    EXPECT_EQ(readings.back(), m_truth);
    // Which limit cuts the reading at which file is left open, so any count may give either
    // answer, but nothing in between such as the 81 of BAT0 alone.
    for (std::size_t spare = 0; spare < readings.size(); ++spare) {
        EXPECT_TRUE(readings[spare] == m_truth || readings[spare] == PowerStatus::unknown())
            << "with " << spare
            << " spare descriptors: " << testing::PrintToString(readings[spare]);
    }
    // At least three limits must have led to unknown. If only the first one or two did, the
    // failures could all lie at the folder and none among the supplies' files.
    EXPECT_GT(std::ranges::count(readings, PowerStatus::unknown()), 2)
        << "the limit fell only before the folder was opened";
}

TEST_F(ReadingFailureTest, UnreadableAttributeReadsAsUnknown)
{
    ASSERT_TRUE(write(m_root, m_laptop));
    const QByteArray energy = QFile::encodeName(m_root + u"/BAT1/energy_now"_qs);
    // The file stays in place but may not be opened, which differs from a missing one: its value
    // exists and cannot be learnt.
    ASSERT_EQ(::chmod(energy.constData(), 0), 0);
    // A privileged user reads the file whatever its mode, so the failure cannot be brought about
    // and the test would say nothing.
    if (::access(energy.constData(), R_OK) == 0)
        GTEST_SKIP() << "permissions do not hold for this user";
    // The other files are still readable, but without BAT1's energy the batteries cannot be
    // weighed. Falling back on the mean of 81 and 40 would give about 61 instead of 69, so the
    // whole reading counts as unknown.
    EXPECT_EQ(platform::CreatePowerStatusReader()->read(), PowerStatus::unknown());
}

} // namespace
