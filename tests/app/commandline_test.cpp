/*
 * Runs ParseCommandLine() over a table of argument lists and compares the action, the error text
 * and the JSON flag of each result. A second test looks in UsageText() for the options and
 * environment variables a user has to be able to find there. Both work on plain strings, so no
 * process is started.
 */
#include "app/commandline.h"

#include "tests/qtprint.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, OptionsDecideAndEverythingElsePasses)
{
    // The flag json defaults to false, so the rows that leave it out also check that it stays
    // unset. "--version" settles the action at once, but "--status" does not: a "--help" after it
    // still wins, and "--json" may come before it.
    const struct
    {
        QStringList arguments; // after the program's name
        Action action;
        QString error;
        bool json = false;
    } cases[] = {
        {{}, Action::Run, {}},
        {{u"/auto"_qs}, Action::Run, {}},
        {{u"/AUTO"_qs, u"anything"_qs}, Action::Run, {}},
        {{u"--help"_qs}, Action::ShowHelp, {}},
        {{u"-h"_qs}, Action::ShowHelp, {}},
        {{u"/auto"_qs, u"--version"_qs}, Action::ShowVersion, {}},
        // Qt's own options, with the value apart, attached, or as the long form.
        {{u"-style"_qs, u"fusion"_qs, u"-reverse"_qs}, Action::Run, {}},
        {{u"--style=fusion"_qs, u"--platform"_qs, u"xcb"_qs}, Action::Run, {}},
        {{u"-qwindowtitle"_qs, u"--version"_qs}, Action::Run, {}}, // a value, not an option
        {{u"-platform"_qs}, Action::Run, {}},
        // The first that decides wins.
        {{u"--version"_qs, u"--help"_qs}, Action::ShowVersion, {}},
        {{u"--frobnicate"_qs, u"--help"_qs},
         Action::Refuse,
         u"unknown option '--frobnicate' (see --help)"_qs},
        {{u"-"_qs}, Action::Refuse, u"unknown option '-' (see --help)"_qs},
        {{u"-reverse=yes"_qs}, Action::Refuse, u"unknown option '-reverse=yes' (see --help)"_qs},
        {{u"-help"_qs}, Action::Refuse, u"unknown option '-help' (see --help)"_qs},
        // The status, in either form; --json alone means nothing.
        {{u"--status"_qs}, Action::ShowStatus, {}},
        {{u"--json"_qs, u"--status"_qs}, Action::ShowStatus, {}, true},
        {{u"--status"_qs, u"--help"_qs}, Action::ShowHelp, {}},
        {{u"--json"_qs}, Action::Refuse, u"'--json' goes with --status (see --help)"_qs},
        {{u"--status=json"_qs}, Action::Refuse, u"unknown option '--status=json' (see --help)"_qs},
    };
    for (const auto &c : cases) {
        // The program's name goes in front because the parser expects the full argument list, as
        // main() receives it.
        const CommandLine command = ParseCommandLine(QStringList{u"ampelora"_qs} + c.arguments);
        EXPECT_EQ(command.action, c.action) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(command.error, c.error) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(command.json, c.json) << c.arguments.join(u' ').toStdString();
    }
}

TEST(CommandLineTest, UsageNamesTheSwitchTheOptionsAndTheEnvironment)
{
    const QString usage = UsageText(u"ampelora"_qs);
    // Only the presence of each word is checked, so the wording and layout of the help text can
    // change freely. A new option or variable needs its own entry here.
    for (const QString &needle : {u"Usage: ampelora"_qs, u"/auto"_qs, u"--help"_qs, u"--version"_qs,
                                  u"--status"_qs, u"--json"_qs, u"AMPELORA_POWER_SUPPLY_ROOT"_qs,
                                  u"AMPELORA_SOUND_OUTPUT"_qs, u"QT_LOGGING_RULES"_qs})
        EXPECT_TRUE(usage.contains(needle)) << needle.toStdString();
}

} // namespace
