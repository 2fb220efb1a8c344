#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for, before any window or display.
struct CommandLine
{
    enum class Action {
        Run,         // start, or hand the start to the running instance
        ShowHelp,    // print the usage, exit 0
        ShowVersion, // print the product name and version, exit 0
        ShowStatus,  // print the batteries' status, as text or JSON, exit 0
        Refuse,      // print error, exit 2
    };

    Action action = Action::Run;
    QString error;     // Refuse: one line naming the option, with a hint at --help
    bool json = false; // ShowStatus: as JSON
};

// arguments: the command line as given, the program first. Qt's own options (-style fusion,
// -reverse, --platform=xcb, …) and any argument that is not an option pass; "/auto" is an argument.
// The first of --help, --version or an unknown option decides; else --status, with --json (which
// means nothing alone).
CommandLine ParseCommandLine(const QStringList &arguments);

// The text of --help, for the program called programName.
QString UsageText(const QString &programName);

// The text of --version: the product name and full version from the version block of
// executablePath, or the names the build gives the program when it cannot be read.
QString VersionText(const QString &executablePath);
