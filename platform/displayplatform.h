#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Which windowing system Qt is asked to use.
struct DisplayChoice
{
    QString qtPlatform; // Qt's platform name; empty: as the user chose, or Qt's own default
    QString error;      // not empty: there is no display at all
};

using EnvironmentLookup = std::function<QString(const char *name)>;

// Where there is a choice, the system on which windows can place themselves, since the program's
// notifications rise into the screen's corner; a platform the user chose wins.
// arguments: the command line as given.
DisplayChoice chooseDisplay(const QStringList &arguments, const EnvironmentLookup &environment);

// chooseDisplay for this process, with its choice put where Qt will read it; empty, or the error
// when there is no display. Before Qt's application object is made.
QString prepareDisplay(const QStringList &arguments);

} // namespace platform
