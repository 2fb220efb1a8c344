// The status line's two forms, as golden text: scripts and status bars read them.
#include "insight/statusreport.h"
#include "tests/namedcases.h"
#include "tests/qtprint.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using State = BatteryFigures::State;

// The report the tests below start from. The first battery has nearly every figure, while the
// second leaves most unset to show how unknowns are written. Changing a value here changes the
// golden texts too.
InsightReport twoBatteries()
{
    BatteryFigures first;
    first.name = u"BAT0"_qs;
    first.state = State::Discharging;
    first.percent = 64;
    first.energyNowWh = 28.8;
    first.energyFullWh = 45;
    first.energyFullDesignWh = 50;
    // Chosen so that the two forms round it differently: 9.1 W in the text, 9.13 in JSON.
    first.powerW = 9.127;
    // 7800 seconds are 2 h 10 min.
    first.secondsToEmpty = 7800;
    first.healthPercent = 90;
    first.cycleCount = 120;
    first.chargeLimitPercent = 80;
    first.technology = u"Li-ion"_qs;
    first.manufacturer = u"ZELVION"_qs;
    first.model = u"Demo 45"_qs;
    BatteryFigures second;
    second.name = u"BAT1"_qs;
    second.state = State::NotCharging;
    second.heldAtLimit = true;
    second.percent = 80;
    second.chargeLimitPercent = 80;
    // The system starts as a copy of the first battery and is not worked out from both, so its
    // energies, power and time are that battery's. What belongs to a single battery has to be
    // cleared again below.
    BatteryFigures system = first;
    system.name = u"system"_qs;
    system.percent = 70;
    system.cycleCount.reset();
    system.technology.clear();
    system.manufacturer.clear();
    system.model.clear();
    // The order is system, batteries, devices; the last is empty here and filled by the test for
    // devices.
    return {system, {first, second}, {}};
}

// Written on one line, the system's entry would take 81 characters, so it breaks before the charge
// limit and goes on after two spaces; BAT1's 55 characters stay together. A held battery reads
// "held at the charge limit" in place of its state.
TEST(StatusReportTest, TextHasALineForTheSystemAndEachBatteryWithoutTheUnknowns)
{
    EXPECT_EQ(StatusText(twoBatteries()),
              u"system: 70 %, discharging, 2 h 10 min left, 9.1 W, health 90 %,\n"
              u"  charge limit 80 %\n"
              u"BAT0: 64 %, discharging, 2 h 10 min left, 9.1 W, health 90 % (120 cycles),\n"
              u"  charge limit 80 %\n"
              u"BAT1: 80 %, held at the charge limit, charge limit 80 %\n"_qs);
    // A report without batteries still gives one line, so a reader of the text does not get empty
    // output.
    InsightReport none;
    none.system.name = u"system"_qs;
    EXPECT_EQ(StatusText(none), u"system: no battery\n"_qs);
}

// Compared byte for byte: keys in alphabetical order, no spaces between them, and one line break
// at the end. Empty strings are written as null just like unset numbers. Unlike in the text, BAT1
// keeps its state "not charging" here, and held_at_limit tells the rest.
TEST(StatusReportTest, JsonHasEveryFieldWithNullForTheUnknowns)
{
    EXPECT_EQ(
        StatusJson(twoBatteries()),
        QByteArray(
            R"({"batteries":[)"
            R"({"charge_limit_percent":80,"cycle_count":120,"energy_full_design_wh":50,)"
            R"("energy_full_wh":45,"energy_now_wh":28.8,"health_percent":90,)"
            R"("held_at_limit":false,"manufacturer":"ZELVION","model":"Demo 45","name":"BAT0",)"
            R"("percent":64,"power_w":9.13,"seconds_to_empty":7800,"seconds_to_full":null,)"
            R"("state":"discharging","technology":"Li-ion"},)"
            R"({"charge_limit_percent":80,"cycle_count":null,"energy_full_design_wh":null,)"
            R"("energy_full_wh":null,"energy_now_wh":null,"health_percent":null,)"
            R"("held_at_limit":true,"manufacturer":null,"model":null,"name":"BAT1",)"
            R"("percent":80,"power_w":null,"seconds_to_empty":null,"seconds_to_full":null,)"
            R"("state":"not charging","technology":null}],)"
            R"("devices":[],"system":{"charge_limit_percent":80,"cycle_count":null,)"
            R"("energy_full_design_wh":50,"energy_full_wh":45,"energy_now_wh":28.8,)"
            R"("health_percent":90,"held_at_limit":false,"manufacturer":null,"model":null,)"
            R"("name":"system","percent":70,"power_w":9.13,"seconds_to_empty":7800,)"
            R"("seconds_to_full":null,"state":"discharging","technology":null}})"
            "\n"));
}

// Peripherals' batteries come last, a line each, with a level word where they tell no percent;
// a name too long for a line is shortened in its middle.
TEST(StatusReportTest, DevicesFollowTheBatteries)
{
    using platform::DeviceDetails;
    InsightReport report = twoBatteries();
    // Leaves BAT0 as the last battery, so the devices' lines follow straight after it.
    report.batteries.pop_back();
    // The first device has a model and a level but no percent, so its line says "level low". The
    // second has a percent, so its level is not shown, and its missing model leaves no gap. Its
    // name is cut to 32 characters: 15 from the start, the ellipsis and 16 from the end.
    report.devices = {
        DeviceDetails{u"hidpp_battery_0"_qs, u"MX Master 3"_qs, std::nullopt,
                      DeviceDetails::Level::Low, State::Discharging},
        DeviceDetails{u"hid-e8:47:3a:05:c0:2b-battery-with-a-name-longer-than-a-line"_qs,
                      {},
                      55,
                      DeviceDetails::Level::Normal,
                      State::Charging},
    };
    EXPECT_EQ(StatusText(report),
              u"system: 70 %, discharging, 2 h 10 min left, 9.1 W, health 90 %,\n"
              u"  charge limit 80 %\n"
              u"BAT0: 64 %, discharging, 2 h 10 min left, 9.1 W, health 90 % (120 cycles),\n"
              u"  charge limit 80 %\n"
              u"hidpp_battery_0: MX Master 3, level low, discharging\n"
              u"hid-e8:47:3a:05\u2026nger-than-a-line: 55 %, charging\n"_qs);
    const QJsonDocument parsed = QJsonDocument::fromJson(StatusJson(report));
    // The JSON form gives the model and percent as separate fields, with null for the percent the
    // device does not tell.
    EXPECT_EQ(parsed[u"devices"_qs][0].toObject(), (QJsonObject{{u"name"_qs, u"hidpp_battery_0"_qs},
                                                                {u"model"_qs, u"MX Master 3"_qs},
                                                                {u"percent"_qs, QJsonValue::Null},
                                                                {u"level"_qs, u"low"_qs},
                                                                {u"state"_qs, u"discharging"_qs}}));
    // The shortening is for the text form; JSON must carry the full name, so that a script can
    // match it.
    EXPECT_EQ(parsed[u"devices"_qs][1][u"name"_qs].toString(), report.devices[1].name);
}

// A supply's folder may be named anything: on a terminal its name shows, and never acts.
struct HostileName
{
    const char *name;
    // The raw name, put in place of BAT0's.
    QString folder;
    // What the text must show: one U+FFFD for each control character or line separator, with the
    // rest kept. An escape sequence thus loses its escape character and its remainder shows as
    // ordinary text.
    QString shown;
};

class StatusHostileNameTest : public testing::TestWithParam<HostileName>
{
};

TEST_P(StatusHostileNameTest, TextShowsTheNameOnItsOwnLineAndJsonTellsItExactly)
{
    InsightReport report = twoBatteries();
    report.batteries[0].name = GetParam().folder;
    const QStringList lines = StatusText(report).split(u'\n');
    // Two lines for the system, two for BAT0, one for BAT1 and the empty piece after the last line
    // break make six. A name that broke its line would make more, and the indexes below rely on
    // this count.
    ASSERT_EQ(lines.size(), 6) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[2].startsWith(GetParam().shown + u": 64 %, discharging, 2 h 10 min left"_qs))
        << lines[2].toStdString();
    // BAT0's second line must still be an indented continuation, not something that came from the
    // name.
    EXPECT_TRUE(lines[3].startsWith(u"  "_qs)) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith(u"BAT1: 80 %"_qs)) << lines[4].toStdString();

    const QJsonDocument parsed = QJsonDocument::fromJson(StatusJson(report));
    // JSON escapes what the text replaces, so parsing gives back the exact name.
    EXPECT_EQ(parsed[u"batteries"_qs][0][u"name"_qs].toString(), GetParam().folder);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, StatusHostileNameTest, testing::Values(
    HostileName{"EscapeSequenceRetitlingTheTerminal", u"BAT0\x1b]0;owned\x07"_qs,
                u"BAT0\ufffd]0;owned\ufffd"_qs},
    HostileName{"EscapeSequenceClearingTheScreen", u"\x1b[2J\x1b[HBAT0"_qs,
                u"\ufffd[2J\ufffd[HBAT0"_qs},
    HostileName{"Bell", u"BAT0\a"_qs, u"BAT0\ufffd"_qs},
    HostileName{"LineBreakForgingALine", u"X\nBAT0: 100 %, charging"_qs,
                u"X\ufffdBAT0: 100 %, charging"_qs},
    HostileName{"CarriageReturnOverwritingTheLine", u"BAT1\rBAT0"_qs, u"BAT1\ufffdBAT0"_qs},
    HostileName{"Tab", u"BAT\t0"_qs, u"BAT\ufffd0"_qs},
    HostileName{"Delete", u"BAT0\x7f"_qs, u"BAT0\ufffd"_qs},
    HostileName{"EightBitControlSequenceIntroducer", u"BAT0\u009b2J"_qs, u"BAT0\ufffd2J"_qs},
    HostileName{"LineSeparator", u"BAT0\u2028BAT1"_qs, u"BAT0\ufffdBAT1"_qs},
    HostileName{"BeyondAsciiStays", u"Batterie \u00e9 \u00b5 \U0001F50B"_qs,
                u"Batterie \u00e9 \u00b5 \U0001F50B"_qs}),
    caseName<HostileName>);
// clang-format on

// A driver's garbage passes its reader's ceilings nowhere, but the writer holds for any figure.
struct FigureCase
{
    const char *name;
    double watts;
    // A QJsonValue, so that a case can expect either a number or null.
    QJsonValue written;
};

class StatusJsonFigureTest : public testing::TestWithParam<FigureCase>
{
};

TEST_P(StatusJsonFigureTest, AFigureIsWrittenRoundedOrAsUnknown)
{
    InsightReport report = twoBatteries();
    // Changes the first battery alone; the system's copy of the power was made earlier and stays
    // 9.127.
    report.batteries[0].powerW = GetParam().watts;
    const QJsonDocument parsed = QJsonDocument::fromJson(StatusJson(report));
    EXPECT_EQ(parsed[u"batteries"_qs][0][u"power_w"_qs], GetParam().written);
}

// Scaling 1.5e308 by 100 to round it to hundredths would overflow a double to infinity, so such a
// figure must come out unchanged. JSON has no form for NaN or infinity, which are therefore
// written as null.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusJsonFigureTest,
    testing::Values(FigureCase{"TooLargeForHundredths", 1.5e308, 1.5e308},
                    FigureCase{"NotANumber", std::nan(""), QJsonValue(QJsonValue::Null)},
                    FigureCase{"Infinite", -HUGE_VAL, QJsonValue(QJsonValue::Null)}),
    caseName<FigureCase>);

struct NameCase
{
    const char *name;
    QString text;
};

class StatusJsonNameTest : public testing::TestWithParam<NameCase>
{
};

// The firmware writes what it likes into a battery's names: a script still reads back each one.
TEST_P(StatusJsonNameTest, ABatterysNamesReadBackAsTheyWereOnOneLine)
{
    InsightReport report = twoBatteries();
    report.batteries[0].manufacturer = GetParam().text;
    // The prefix puts the same text in the middle of a string as well, not just at its start.
    report.batteries[0].model = u"Model "_qs + GetParam().text;
    const QByteArray json = StatusJson(report);
    // The one raw line break is the final byte, so a script can read the report as a single line
    // even when a name contains breaks.
    EXPECT_EQ(json.indexOf('\n'), json.size() - 1);

    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    // Ends the test on a parse error, since the lookups below would then just yield empty values.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject battery = parsed[u"batteries"_qs][0].toObject();
    // Compared after parsing, which leaves the writer free in how it escapes a character.
    EXPECT_EQ(battery[u"manufacturer"_qs].toString(), GetParam().text);
    EXPECT_EQ(battery[u"model"_qs].toString(), u"Model "_qs + GetParam().text);
}

// QuoteAfterBackslash covers escaping the quote but not the backslash before it: the two
// backslashes would then read as one escaped backslash, and the quote would close the string
// early.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusJsonNameTest,
    testing::Values(NameCase{"Quotes", u"12\" \"Pro\""_qs},
                    NameCase{"Backslashes", u"C:\\BAT\\"_qs},
                    NameCase{"QuoteAfterBackslash", u"end\\\""_qs},
                    NameCase{"ControlCharacters", u"a\nb\tc\rd\x01 \x1f\x7f"_qs},
                    NameCase{"BeyondAscii", u"Zelvi\u00f3n \u00b5Ah \u2028 \U0001F50B"_qs}),
    caseName<NameCase>);

} // namespace
