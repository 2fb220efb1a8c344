/*
 * Checks what the battery details reader makes of power supply folders that the tests write
 * themselves. A Tree of attributes is written under m_root, a newly created reader reads it, and
 * the result is compared with details built by hand or with what the power status reader says of
 * the same tree. Two parameterised suites cover a single battery's figures and whole machines. The
 * other tests cover the choice and order of batteries, a missing folder and an attribute that
 * cannot be read.
 */
#include "platform/batterydetails.h"

#include "tests/namedcases.h"
#include "tests/platform/powerprint.h"
#include "tests/platform/powersupplytree.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::BatteryDetails;
using platform::PowerDetails;
using State = BatteryDetails::State;

class BatteryDetailsTest : public PowerSupplyTreeTest
{
protected:
    // The write is checked with EXPECT because ASSERT needs a function that returns void; a failed
    // write is reported and the read still runs. The result may be empty, so callers assert on it
    // before they dereference it.
    std::optional<PowerDetails> readTree(const Tree &tree)
    {
        EXPECT_TRUE(write(m_root, tree));
        return platform::CreateBatteryDetailsReader()->read();
    }
};

// One battery, BAT0, with the attributes given beside its type.
struct OneBattery
{
    const char *name;
    Tree attributes;
    // A plain function pointer, so the lambdas in the cases can capture nothing.
    void (*expect)(BatteryDetails &expected); // the figures read beside the name
};

// A battery whose attributes tell nothing sound.
void nothingElse(BatteryDetails &) {}

// WithParamInterface adds only the parameter: the fixture already is a testing::Test, and
// TestWithParam would bring in a second one.
class OneBatteryTest : public BatteryDetailsTest, public testing::WithParamInterface<OneBattery>
{
};

// The expected battery starts with default fields and the name, and a case sets only the figures
// its attributes should yield. A figure made up from unsound input therefore fails the case just
// as a missing one does.
TEST_P(OneBatteryTest, ReadsSoundFiguresOnly)
{
    const auto details = readTree(supply("BAT0", {{"type", "Battery"}}) + GetParam().attributes);
    ASSERT_TRUE(details);
    BatteryDetails expected;
    expected.name = u"BAT0"_qs;
    GetParam().expect(expected);
    EXPECT_EQ(details->batteries, std::vector{expected});
}

// Figures are chosen to be exact in binary, so that watt-hours compare as they are.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Batteries, OneBatteryTest, testing::Values(
    OneBattery{"EnergyInMicroWattHours",
               supply("BAT0", {{"status", "Discharging"}, {"capacity", "80"},
                               {"energy_now", "36000000"}, {"energy_full", "45000000"},
                               {"energy_full_design", "50000000"}, {"power_now", "9000000"},
                               {"voltage_now", "12000000"}, {"cycle_count", "120"},
                               {"technology", "Li-ion"}, {"manufacturer", "ZELVION"},
                               {"model_name", "Demo 45"}}),
               [](BatteryDetails &expected) {
                   expected.state = State::Discharging;
                   expected.percent = 80;
                   // Micro-units are divided by 1000000: 36000000 µWh are 36 Wh, and below 9000000
                   // µW are 9 W. Energy and power are given directly, so the voltage plays no
                   // part.
                   expected.energyNowWh = 36;
                   expected.energyFullWh = 45;
                   expected.energyFullDesignWh = 50;
                   expected.powerW = 9;
                   expected.cycleCount = 120;
                   expected.technology = u"Li-ion"_qs;
                   expected.manufacturer = u"ZELVION"_qs;
                   expected.model = u"Demo 45"_qs;
               }},
    OneBattery{"PercentFromEnergyWithoutCapacity",
               supply("BAT0", {{"status", "Charging"}, {"energy_now", "9000000"},
                               {"energy_full", "36000000"}}),
               [](BatteryDetails &expected) {
                   expected.state = State::Charging;
                   // No capacity is given, so the percentage is energy_now over energy_full:
                   // 9000000 / 36000000 is 25 percent.
                   expected.percent = 25;
                   expected.energyNowWh = 9;
                   expected.energyFullWh = 36;
               }},
    // Charge turns into energy at the voltage now, else the design's minimum, else its maximum.
    OneBattery{"ChargeAtVoltageNow",
               supply("BAT0", {{"status", "Charging"}, {"charge_now", "2000000"},
                               {"charge_full", "4000000"}, {"charge_full_design", "5000000"},
                               {"voltage_min_design", "12500000"}, {"voltage_now", "12000000"},
                               {"current_now", "1500000"}}),
               [](BatteryDetails &expected) {
                   expected.state = State::Charging;
                   expected.percent = 50;
                   // 2 Ah at the present 12 V are 24 Wh. The design minimum of 12.5 V would give
                   // 25, so this figure shows which voltage was used.
                   expected.energyNowWh = 24;
                   expected.energyFullWh = 48;
                   expected.energyFullDesignWh = 60;
                   // Without power_now, power is current times voltage: 1.5 A × 12 V is 18 W.
                   expected.powerW = 18;
               }},
    OneBattery{"ChargeAtDesignMinimumWithoutVoltageNow",
               supply("BAT0", {{"status", "Full"}, {"charge_now", "2000000"},
                               {"charge_full", "4000000"}, {"voltage_min_design", "12500000"},
                               {"voltage_max_design", "16000000"}}),
               [](BatteryDetails &expected) {
                   // The status is taken at its word: Full stands although the charge is only half
                   // of charge_full.
                   expected.state = State::Full;
                   expected.percent = 50;
                   // 2 Ah × 12.5 V is 25 Wh; the design maximum of 16 V would give 32.
                   expected.energyNowWh = 25;
                   expected.energyFullWh = 50;
               }},
    OneBattery{"ChargeAtDesignMaximumWhenTheOthersAreZero",
               supply("BAT0", {{"status", "Full"}, {"charge_now", "2000000"},
                               {"charge_full", "4000000"}, {"voltage_min_design", "0"},
                               {"voltage_now", "0"}, {"voltage_max_design", "12500000"}}),
               [](BatteryDetails &expected) {
                   expected.state = State::Full;
                   expected.percent = 50;
                   // A voltage of zero counts as not given, or the battery would show 0 Wh. The
                   // choice moves past voltage_now and the minimum to the maximum: 2 Ah × 12.5 V
                   // is 25 Wh.
                   expected.energyNowWh = 25;
                   expected.energyFullWh = 50;
               }},
    // Without a status or an adapter, a battery whose charge is known powers the machine.
    OneBattery{"ChargeWithoutVoltage",
               supply("BAT0", {{"charge_now", "2000000"}, {"charge_full", "4000000"},
                               {"current_now", "1000000"}}),
               [](BatteryDetails &expected) {
                   expected.state = State::Discharging;
                   // The ratio of two charges needs no voltage, so 2 of 4 Ah still gives 50
                   // percent. Energy and power stay unset, since neither ampere-hours nor the 1 A
                   // of current turn into watts without one.
                   expected.percent = 50;
               }},
    OneBattery{"PowerNowWinsOverCurrent",
               supply("BAT0", {{"power_now", "7500000"}, {"current_now", "1000000"},
                               {"voltage_now", "12000000"}}),
               [](BatteryDetails &expected) { expected.powerW = 7.5; }},
    // Some drivers sign power and current by their direction.
    OneBattery{"NegativePowerNow", supply("BAT0", {{"power_now", "-7500000"}}),
               [](BatteryDetails &expected) { expected.powerW = 7.5; }},
    OneBattery{"NegativeCurrentNow",
               supply("BAT0", {{"current_now", "-1500000"}, {"voltage_now", "12000000"}}),
               [](BatteryDetails &expected) { expected.powerW = 18; }},
    OneBattery{"NoDrawWhenFull", supply("BAT0", {{"status", "Full"}, {"power_now", "0"}}),
               [](BatteryDetails &expected) {
                   expected.state = State::Full;
                   // A full battery may draw nothing, so this zero is kept as a measured value.
                   // The next two cases, discharging and charging, drop the same zero.
                   expected.powerW = 0;
               }},
    // Charge flows in or out: a zero is a driver that does not measure it, not a draw of 0 W.
    OneBattery{"ZeroPowerWhileDischarging",
               supply("BAT0", {{"status", "Discharging"}, {"power_now", "0"}}),
               [](BatteryDetails &expected) { expected.state = State::Discharging; }},
    OneBattery{"ZeroCurrentWhileCharging",
               supply("BAT0", {{"status", "Charging"}, {"current_now", "0"},
                               {"voltage_now", "12000000"}}),
               [](BatteryDetails &expected) { expected.state = State::Charging; }},
    OneBattery{"ZeroFullAndDesignTellNothing",
               supply("BAT0", {{"energy_now", "0"}, {"energy_full", "0"},
                               {"energy_full_design", "0"}, {"cycle_count", "0"}}),
               [](BatteryDetails &expected) { expected.energyNowWh = 0; }},
    OneBattery{"GarbageFigures",
               supply("BAT0", {{"status", "Dancing"}, {"energy_now", "abc"},
                               {"energy_full", "-45000000"},
                               {"energy_full_design", "99999999999999999999999"},
                               {"power_now", "18446744073709551615"}, {"current_now", "+1"},
                               {"voltage_now", "12000000"}, {"cycle_count", "-3"}}),
               nothingElse},
    // Figures no battery of a computer reaches: unset registers, wrapped signs.
    OneBattery{"HugeFigures",
               supply("BAT0", {{"energy_now", "100000000000000000"},
                               {"charge_full", "9223372036854775807"},
                               {"voltage_min_design", "12000000"},
                               {"power_now", "-9223372036854775808"},
                               {"current_now", "4000000000"}, {"voltage_now", "12000000"},
                               {"cycle_count", "65535"}}),
               nothingElse},
    OneBattery{"ZeroVoltage",
               supply("BAT0", {{"charge_now", "2000000"}, {"charge_full", "4000000"},
                               {"voltage_now", "0"}, {"current_now", "1000000"}}),
               [](BatteryDetails &expected) {
                   expected.state = State::Discharging;
                   // With voltage_now at 0 and no design voltage to fall back on, only the
                   // percentage remains; the 1 A of current must not become a power of 0 W.
                   expected.percent = 50;
               }},
    OneBattery{"LabelsNotTold",
               supply("BAT0", {{"technology", "Unknown"}, {"model_name", ""}}), nothingElse},
    // Names are repaired, not dropped: a control character shows as U+FFFD, bytes that are no
    // UTF-8 read as Latin-1. In UTF-8: a terminal's eight-bit escape (U+009B) and a line
    // separator (U+2028).
    OneBattery{"LabelsRepaired",
               supply("BAT0", {{"technology", "Li\xc2\x9b" "2J"},
                               {"manufacturer", "ZELVION\xe2\x80\xa8" "Forged"},
                               {"model_name", "ZEL\x01VION \x1b[2J"}}),
               [](BatteryDetails &expected) {
                   // The bytes C2 9B are one character, so they leave one U+FFFD, and 2J stays as
                   // text. The input literal is split because the hex escape would otherwise
                   // swallow the digit 2.
                   expected.technology = u"Li\ufffd2J"_qs;
                   expected.manufacturer = u"ZELVION\ufffdForged"_qs;
                   // Each control character is replaced by itself: 01 and 1B give two U+FFFD,
                   // while the space and the [2J after the escape character stay.
                   expected.model = u"ZEL\ufffdVION \ufffd[2J"_qs;
               }},
    OneBattery{"LabelsInLatin1",
               supply("BAT0", {{"manufacturer", "Soci\xe9t\xe9"}, {"model_name", "\xff"}}),
               [](BatteryDetails &expected) {
                   // E9 followed by t is no valid UTF-8, so the name is read byte by byte as
                   // Latin-1, where E9 is é.
                   expected.manufacturer = u"Soci\u00e9t\u00e9"_qs;
                   expected.model = u"\u00ff"_qs;
               }},
    OneBattery{"ChargeThresholds",
               supply("BAT0", {{"status", "Not charging"}, {"capacity", "80"},
                               {"charge_control_start_threshold", "40"},
                               {"charge_control_end_threshold", "80"}}),
               [](BatteryDetails &expected) {
                   expected.state = State::NotCharging;
                   expected.percent = 80;
                   // Thresholds are percentages, passed on as they stand. The next case gives -1
                   // and 150, outside 0 to 100, and both are dropped.
                   expected.chargeStartThreshold = 40;
                   expected.chargeEndThreshold = 80;
               }},
    OneBattery{"ThresholdsOutOfRange",
               supply("BAT0", {{"charge_control_start_threshold", "-1"},
                               {"charge_control_end_threshold", "150"}}),
               nothingElse}),
    caseName<OneBattery>);
// clang-format on

TEST_F(BatteryDetailsTest, ListsTheMachinesBatteriesByName)
{
    // BAT1 comes before BAT0 in this sum, while the list below must be ordered by name. The mouse,
    // the UPS, the adapter and BAT2, whose present is 0, must not be listed.
    const auto details = readTree(
        battery("BAT1", "Discharging", "20") + battery("BAT0", "Not charging", "90") + mouse("Full")
        + ups() + supply("BAT2", {{"type", "Battery"}, {"present", "0"}}) + ac("0"));
    ASSERT_TRUE(details);
    QStringList names;
    for (const BatteryDetails &battery : details->batteries)
        names.append(battery.name);
    EXPECT_EQ(names, QStringList({u"BAT0"_qs, u"BAT1"_qs}));
    EXPECT_EQ(details->summary.source, platform::PowerSource::Battery);
}

// The charge the details show is the one the alerts act on.
struct Machine
{
    const char *name;
    Tree tree;
};

class SummaryTest : public BatteryDetailsTest, public testing::WithParamInterface<Machine>
{
};

// The cases hold no expected numbers: two readers run on one tree and must agree.
// TwoBatteriesWeighedByEnergy, for example, holds 18 + 6 = 24 of 20 + 60 = 80 Wh, which is 30
// percent, where the mean of 90 and 10 would be 50.
TEST_P(SummaryTest, IsThePowerStatus)
{
    const auto details = readTree(GetParam().tree);
    const auto status = platform::CreatePowerStatusReader()->read();
    // Both must give a reading even for the Desktop case, which has no battery of its own; the
    // assertion also guards the two dereferences below.
    ASSERT_TRUE(details && status);
    EXPECT_EQ(details->summary, *status);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Machines, SummaryTest, testing::Values(
    Machine{"LaptopCharging",
            battery("BAT0", "Charging", "57")
                + supply("BAT0", {{"energy_now", "30000000"}, {"energy_full", "60000000"}})
                + ac("1")},
    Machine{"ChargeOnly",
            supply("BAT0", {{"type", "Battery"}, {"status", "Discharging"},
                            {"charge_now", "1500000"}, {"charge_full", "4000000"}})},
    // Weighed by what each holds, not the capacities' mean.
    Machine{"TwoBatteriesWeighedByEnergy",
            battery("BAT0", "Discharging", "90")
                + supply("BAT0", {{"energy_now", "18000000"}, {"energy_full", "20000000"}})
                + battery("BAT1", "Not charging", "10")
                + supply("BAT1", {{"energy_now", "6000000"}, {"energy_full", "60000000"}})},
    // BAT0's energy hides its charge, so the two share no unit and their capacities count.
    Machine{"FirstBatteryTellsEnergyAndCharge",
            battery("BAT0", "Discharging", "70")
                + supply("BAT0", {{"energy_now", "1"}, {"energy_full", "10"},
                                  {"charge_now", "9"}, {"charge_full", "10"}})
                + battery("BAT1", "Discharging", "30")
                + supply("BAT1", {{"charge_now", "1"}, {"charge_full", "10"}})},
    Machine{"PeripheralAndUps", battery("BAT0", "Discharging", "45") + mouse("Charging") + ups()},
    Machine{"Desktop", ac("1") + mouse("Charging")}),
    caseName<Machine>);
// clang-format on

TEST_F(BatteryDetailsTest, MissingFolderGivesNoReading)
{
    // No tree is written in this test. The result is nullopt, which a caller can tell from a
    // reading whose values are unknown, as in the next test.
    EXPECT_EQ(platform::CreateBatteryDetailsReader()->read(), std::nullopt);
}

TEST_F(BatteryDetailsTest, UnreadableAttributeReadsAsUnknown)
{
    // Written directly and not through readTree, because the permissions have to change between
    // the write and the read.
    ASSERT_TRUE(write(m_root, battery("BAT0", "Discharging", "50")
                                  + supply("BAT0", {{"cycle_count", "120"}}) + ac("0")));
    const QByteArray cycles = QFile::encodeName(m_root + u"/BAT0/cycle_count"_qs);
    ASSERT_EQ(::chmod(cycles.constData(), 0), 0);
    // Root can read a file whatever its mode. The condition cannot be set up then, so the test is
    // skipped instead of failing.
    if (::access(cycles.constData(), R_OK) == 0)
        GTEST_SKIP() << "permissions do not hold for this user";
    // One unreadable attribute makes the whole reading unknown, even cycle_count, which has no
    // part in the charge. No battery is listed, although BAT0's other attributes can be read, but
    // a reading is still returned.
    PowerDetails unknown;
    unknown.summary = platform::PowerStatus::unknown();
    EXPECT_EQ(platform::CreateBatteryDetailsReader()->read(), unknown);
}

} // namespace
