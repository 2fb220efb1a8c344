/*
 * Checks how the command line and the settings together decide where the window goes at the start.
 * The argument tests are pure tables, with "/auto" counting in first place after the program name
 * alone. The tests with settings write a settings.ini, open it through the shared fixture, and
 * then compare either the chosen place or the bytes left in the file.
 */
#include "app/startuprules.h"

#include "app/settings.h"
#include "tests/app/settingsfixture.h"
#include "tests/base/settingsbytes.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

#include <ostream>

// gtest finds this overload through the type of its argument, so it stands outside the unnamed
// namespace. Failures then show a word instead of raw bytes.
inline void PrintTo(StartupPlace place, std::ostream *out)
{
    // Indexed by the enumerator's value, so the words must stay in the order of the enumerators.
    constexpr const char *Places[] = {"shown", "taskbar", "tray"};
    *out << Places[int(place)];
}

namespace {

// The settings over a settings.ini of the given lines, opened.
class StartupRulesTest : public SettingsTest
{
protected:
    // Hides the open() of the base class, so a test cannot open without giving lines. Each call
    // destroys the Settings object of the call before, and references to it with it.
    Settings &open(const QStringList &lines)
    {
        writeBytes(path(), handWrittenFile(lines));
        return SettingsTest::open();
    }
};

TEST(StartedAutomaticallyTest, OnlyTheRealFirstArgumentCounts)
{
    const QString exe = u"/opt/ampelora/ampelora"_qs;
    const struct
    {
        QStringList arguments;
        bool automatic;
    } cases[] = {
        {{exe, u"/auto"_qs}, true},
        {{exe, u"/AUTO"_qs}, true},
        {{exe, u"/Auto"_qs, u"more"_qs}, true},
        {{exe}, false},
        {{exe, u"/autox"_qs}, false},
        {{exe, u"other"_qs, u"/auto"_qs}, false},
        // A Qt option first: Qt takes it out of its own list, but it is still the first argument.
        {{exe, u"-reverse"_qs, u"/auto"_qs}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StartedAutomatically(c.arguments), c.automatic)
            << c.arguments.join(u' ').toStdString();
}

TEST(StartRequestTest, ALaterStartShowsTheWindowUnlessItIsAutomatic)
{
    // The arguments go through StartRequest() and back, so the last row also shows that an empty
    // and a non-ASCII argument do no harm on the way.
    const QString exe = u"/opt/ampelora/ampelora"_qs;
    const struct
    {
        QStringList arguments;
        bool shows;
    } cases[] = {
        {{exe}, true},
        {{exe, u"/AUTO"_qs}, false},
        {{exe, u"/auto"_qs, u"-style"_qs, u"fusion"_qs}, false},
        {{exe, u"-reverse"_qs, u"/auto"_qs}, true},
        {{exe, u"Ünïcode"_qs, u""_qs}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StartRequestShowsWindow(StartRequest(c.arguments)), c.shows)
            << c.arguments.join(u' ').toStdString();
}

TEST_F(StartupRulesTest, OnlyAnAutomaticStartWithStartMinimisedLeavesTheScreen)
{
    const QStringList automatic{u"ampelora"_qs, u"/auto"_qs};
    const struct
    {
        QStringList arguments;
        QStringList lines;
        StartupPlace expected;
    } cases[] = {
        {automatic, {}, StartupPlace::Shown},
        {automatic, {u"MinimizeStartup=ON"_qs}, StartupPlace::Taskbar},
        {automatic, {u"MinimizeStartup=ON"_qs, u"MinimizeToSystemTray=ON"_qs}, StartupPlace::Tray},
        {automatic, {u"MinimizeStartup=on"_qs, u"MinimizeToSystemTray=ON"_qs}, StartupPlace::Shown},
        {automatic, {u"MinimizeToSystemTray=ON"_qs}, StartupPlace::Shown},
        {{u"ampelora"_qs},
         {u"MinimizeStartup=ON"_qs, u"MinimizeToSystemTray=ON"_qs},
         StartupPlace::Shown},
        {{u"ampelora"_qs, u"x"_qs, u"/auto"_qs}, {u"MinimizeStartup=ON"_qs}, StartupPlace::Shown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString() + " / "
                     + c.lines.join(u' ').toStdString());
        EXPECT_EQ(StartupWindowPlace(c.arguments, open(c.lines)), c.expected);
    }
}

TEST_F(StartupRulesTest, AutostartOffSwitchesStartingMinimisedOff)
{
    // A reference into the fixture's optional. It is dead once open() is called again below, which
    // is why the last part uses *settings.
    Settings &on = open({u"MinimizeStartup=ON"_qs});
    AutostartSwitched(true, on);
    EXPECT_TRUE(on.minimizeStartup());
    EXPECT_EQ(readBytes(path()), handWrittenFile({u"MinimizeStartup=ON"_qs})) << "nothing saved";
    AutostartSwitched(false, on);
    // Checked in memory and then on disk, since switching autostart off has to change the setting
    // and save it at once.
    EXPECT_FALSE(on.minimizeStartup());
    EXPECT_EQ(readBytes(path()), savedFile({u"MinimizeStartup=OFF"_qs}));

    open({u"AlertFull=ON"_qs});
    AutostartSwitched(false, *settings);
    EXPECT_EQ(readBytes(path()), handWrittenFile({u"AlertFull=ON"_qs}))
        << "already off: nothing saved";
}

} // namespace
