// Which of the kernel's uevents make the power-supply folder worth listing again.
#include "platform/linux/supplywatch.h"

#include "tests/namedcases.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace std::string_view_literals;

struct Event
{
    const char *name;
    // Fields are separated by NUL bytes, so the cases end their literals in sv, which takes the
    // length from the literal. A view built from a plain const char * would stop at the first NUL
    // and keep just the part before ACTION=.
    std::string_view message;
    bool aboutPowerSupply;
};

class UeventTest : public testing::TestWithParam<Event>
{
};

// The last field may lack its closing NUL. A plain search for SUBSYSTEM=power_supply would wrongly
// accept both the longer value and the text inside DEVPATH.
TEST_P(UeventTest, IsAboutAPowerSupplyOnlyByItsSubsystem)
{
    EXPECT_EQ(platform::isPowerSupplyEvent(GetParam().message), GetParam().aboutPowerSupply);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Events, UeventTest, testing::Values(
    Event{"BatteryChanged",
          "change@/devices/LNXSYSTM:00/PNP0C0A:00/power_supply/BAT0\0ACTION=change\0"
          "DEVPATH=/devices/LNXSYSTM:00/PNP0C0A:00/power_supply/BAT0\0"
          "SUBSYSTEM=power_supply\0POWER_SUPPLY_NAME=BAT0\0SEQNUM=4711\0"sv,
          true},
    Event{"AdapterAddedLastField",
          "add@/devices/platform/AC\0ACTION=add\0SUBSYSTEM=power_supply"sv, true},
    Event{"UsbDevice",
          "add@/devices/pci0000:00/usb1/1-1\0ACTION=add\0SUBSYSTEM=usb\0"
          "POWER_SUPPLY_NAME=BAT0\0"sv,
          false},
    Event{"SubsystemAsAPrefixOnly", "x\0SUBSYSTEM=power_supply_extra\0"sv, false},
    Event{"SubsystemInsideAnotherField", "x\0DEVPATH=SUBSYSTEM=power_supply\0"sv, false},
    Event{"Empty", ""sv, false}),
    caseName<Event>);
// clang-format on

} // namespace
