/*
 * Runs platform::chooseDisplay over a table of command lines and environments and compares the Qt
 * platform and the error it returns. The environment is passed in as a lookup function, so a case
 * need not change the variables of the test process.
 */
#include "platform/displayplatform.h"

#include "tests/qtprint.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

TEST(DisplayPlatformTest, X11WhereThereIsOneWaylandWhereThereIsOnlyThatAndTheUsersChoiceWins)
{
    const QString NoDisplay =
        u"no display to show windows on: neither DISPLAY nor WAYLAND_DISPLAY is set"_qs;
    using Environment = QHash<QByteArray, QString>;
    // An empty choice means no platform and no error: the user has already named one, by argument
    // or by QT_QPA_PLATFORM. -platformtheme only begins like -platform, so it names none and the
    // missing display is still reported.
    const struct
    {
        QStringList arguments;
        Environment environment;
        platform::DisplayChoice choice;
    } cases[] = {
        {{}, {{"DISPLAY", u":0"_qs}}, {u"xcb"_qs, {}}},
        {{}, {{"DISPLAY", u":0"_qs}, {"WAYLAND_DISPLAY", u"wayland-0"_qs}}, {u"xcb"_qs, {}}},
        {{}, {{"WAYLAND_DISPLAY", u"wayland-0"_qs}}, {u"wayland"_qs, {}}},
        {{}, {}, {{}, NoDisplay}},
        {{}, {{"QT_QPA_PLATFORM", u"wayland"_qs}, {"DISPLAY", u":0"_qs}}, {}},
        {{u"-platform"_qs, u"offscreen"_qs}, {}, {}},
        {{u"--platform=wayland"_qs}, {{"DISPLAY", u":0"_qs}}, {}},
        {{u"-platformtheme"_qs, u"gtk3"_qs}, {}, {{}, NoDisplay}},
    };
    for (const auto &c : cases) {
        // The program's name goes first, as in argv. A variable missing from the table reads as a
        // null string.
        const platform::DisplayChoice choice =
            platform::chooseDisplay(QStringList{u"ampelora"_qs} + c.arguments,
                                    [&](const char *name) { return c.environment.value(name); });
        QStringList setting;
        for (auto it = c.environment.begin(); it != c.environment.end(); ++it)
            setting.append(QString::fromLatin1(it.key()) + u'=' + it.value());
        const std::string name = (c.arguments + setting).join(u' ').toStdString();
        EXPECT_EQ(choice.qtPlatform, c.choice.qtPlatform) << name;
        EXPECT_EQ(choice.error, c.choice.error) << name;
    }
}

} // namespace
