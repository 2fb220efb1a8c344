/*
 * Decides from the raw arguments what a start is to do, and builds the help and version texts.
 * ParseCommandLine() goes through the arguments once from left to right: help, version and an
 * unknown option return on the spot, while the status switches are gathered and judged after the
 * loop. The two lists of Qt options tell it whether the next argument is a value to skip. Nothing
 * here prints or exits; the caller acts on what is returned.
 */
#include "commandline.h"

#include "base/appversion.h"
#include "base/versiondata.h"

#include <exception>

namespace {

// clang-format off
// Qt's own options, as QGuiApplication, QApplication and the X11 platform take them out of the
// command line, with or without a value that follows.
const QStringList QtOptionsWithValue = {
    u"-platform"_qs, u"-platformpluginpath"_qs, u"-platformtheme"_qs, u"-plugin"_qs,
    u"-qwindowgeometry"_qs, u"-qwindowicon"_qs, u"-qwindowtitle"_qs, u"-session"_qs,
    u"-style"_qs, u"-stylesheet"_qs, u"-display"_qs, u"-geometry"_qs, u"-title"_qs,
    u"-icon"_qs, u"-name"_qs, u"-visual"_qs,
};
// Options that stand alone: the argument after one is examined in its own right.
const QStringList QtFlags = {
    u"-reverse"_qs, u"-widgetcount"_qs, u"-nograb"_qs, u"-dograb"_qs, u"-sync"_qs,
    u"-testability"_qs,
};
// clang-format on

CommandLine refuse(const QString &option)
{
    return {CommandLine::Action::Refuse, u"unknown option '%1' (see --help)"_qs.arg(option)};
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments)
{
    bool status = false;
    bool json = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--help"_qs || argument == u"-h"_qs)
            return {CommandLine::Action::ShowHelp, {}};
        if (argument == u"--version"_qs)
            return {CommandLine::Action::ShowVersion, {}};
        // Just noted here, so the two may come in either order and a later --help still wins.
        if (argument == u"--status"_qs || argument == u"--json"_qs) {
            (argument == u"--status"_qs ? status : json) = true;
            continue;
        }
        if (!argument.startsWith(u'-'))
            continue; // "/auto", or an argument the program does not look at
        // Qt takes "--style" as "-style", and "-style=fusion" as "-style fusion".
        QString option = argument.startsWith(u"--"_qs) ? argument.mid(1) : argument;
        const qsizetype equals = option.indexOf(u'=');
        const bool valueAttached = equals > 0;
        if (valueAttached)
            option.truncate(equals);
        // A separate value is skipped unread: in "-style --help" the second word is the style's
        // value, not a request for help. When the option comes last, the index passes the end and
        // the loop stops.
        if (QtOptionsWithValue.contains(option)) {
            if (!valueAttached)
                ++i;
        } else if (!QtFlags.contains(option) || valueAttached) {
            // Also reached by a flag with a value, such as "-reverse=1". The message quotes the
            // argument as typed, not the shortened option.
            return refuse(argument);
        }
    }
    if (json && !status)
        return {CommandLine::Action::Refuse, u"'--json' goes with --status (see --help)"_qs};
    if (status)
        return {CommandLine::Action::ShowStatus, {}, json};
    return {};
}

QString UsageText(const QString &programName)
{
    // A raw string: its line breaks and indentation are printed as they stand, and arg() puts the
    // program's name in for %1.
    return uR"(Usage: %1 [/auto] [options]

Watches the battery: alerts when it is full on mains and when it runs low.
A second start shows the running instance's window and exits.

  /auto        started with the desktop: goes to the tray or the taskbar when
               "Auto Minimize at Startup" is on; a second start with it does nothing
  -h, --help   print this help and exit
  --version    print the product name and version and exit
  --status     print a line for the batteries as a whole and one for each (charge,
               state, time remaining, draw, health, charge limit) and exit
  --status --json
               the same as one JSON object, for status bars:
               {"system": {...}, "batteries": [{...}, ...]}; null for what is unknown
  Qt's own options (-style NAME, -reverse, -platform NAME, ...) are taken as Qt takes them.

Environment:
  AMPELORA_POWER_SUPPLY_ROOT  the power-supply folder to read instead of /sys/class/power_supply
  AMPELORA_SOUND_OUTPUT       a folder: sounds are written there as WAV files instead of played
  QT_QPA_PLATFORM             Qt's platform; by default X11 (XWayland) when DISPLAY is set, else Wayland
  QT_LOGGING_RULES            the log lines on stderr, e.g. "ampelora.*=false" to silence them
)"_qs.arg(programName);
}

QString VersionText(const QString &executablePath)
{
    TEXEVersionData version;
    try {
        ReadVersionData(executablePath, version);
    } catch (const std::exception &) {
        // Told below as unknown.
    }
    // Name and version fall back separately, so a block with a name but no version still gives
    // that name, followed by "(version unknown)".
    const QString product =
        version.ProductName.isEmpty() ? BuiltInAppNames().product : version.ProductName;
    return product + u' '
           + (version.FileVersion.isEmpty() ? u"(version unknown)"_qs : version.FileVersion);
}
