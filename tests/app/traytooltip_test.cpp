/*
 * Checks the one-line tray text made from a program name, a BatteryDisplay and, in the second
 * test, a time remaining. The displays are filled in by hand, so no battery is read.
 */
#include "app/traytooltip.h"

#include "tests/qtprint.h"

#include <gtest/gtest.h>

namespace {

using State = BatteryDisplay::State;
using Tone = BatteryDisplay::Tone;

TEST(TrayToolTipTest, TheChargeAndTheStateOnOneLine)
{
    // The tip writes "80 %" where the display's own text is "80%", so that text cannot simply be
    // copied over. The last two cases share State::Unknown; what tells them apart is the first
    // field and the state's text.
    const struct
    {
        BatteryDisplay display;
        QString tip;
    } cases[] = {
        {{true, 80, u"80%"_qs, u"Charging"_qs, Tone::Green, State::Charging},
         u"Ampelora — 80 %, charging"_qs},
        {{true, 7, u"7%"_qs, u"Discharging"_qs, Tone::Red, State::Discharging},
         u"Ampelora — 7 %, discharging"_qs},
        {{true, 100, u"100%"_qs, u"Fully Charged"_qs, Tone::Green, State::FullyCharged},
         u"Ampelora — 100 %, fully charged"_qs},
        // Unknown charge: no figure rather than a wrong one.
        {{true, 0, u"?"_qs, u"Discharging"_qs, Tone::Red, State::Discharging},
         u"Ampelora — discharging"_qs},
        {{true, 0, u"?"_qs, u"?"_qs, Tone::Black, State::Unknown}, u"Ampelora — state unknown"_qs},
        {{false, 0, {}, u"AC Power"_qs, Tone::Black, State::Unknown}, u"Ampelora — on AC power"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrayToolTip(u"Ampelora"_qs, c.display), c.tip);
}

TEST(TrayToolTipTest, TheTimeRemainingTakesThePlaceOfTheStateWhereTheChargeIsKnown)
{
    const BatteryDisplay discharging{
        true, 64, u"64%"_qs, u"Discharging"_qs, Tone::Black, State::Discharging};
    EXPECT_EQ(TrayToolTip(u"Ampelora"_qs, discharging, u"2 h 10 min left"_qs),
              u"Ampelora — 64 %, 2 h 10 min left"_qs);
    // A time without a known charge is dropped, and the tip is the same as if none had been
    // passed.
    const BatteryDisplay unknown{
        true, 0, u"?"_qs, u"Discharging"_qs, Tone::Red, State::Discharging};
    EXPECT_EQ(TrayToolTip(u"Ampelora"_qs, unknown, u"2 h 10 min left"_qs),
              u"Ampelora — discharging"_qs);
}

} // namespace
