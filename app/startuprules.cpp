/*
 * Decides from the command line and the settings how a start shows the window, and packs the
 * arguments for the running instance.
 */
#include "startuprules.h"

#include "settings.h"

bool StartedAutomatically(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1).toLower() == u"/auto"_qs;
}

QByteArray StartRequest(const QStringList &arguments)
{
    // No command-line argument can contain a NUL, so splitting at it is unambiguous.
    return arguments.mid(1).join(u'\0').toUtf8();
}

bool StartRequestShowsWindow(const QByteArray &request)
{
    const QStringList arguments = QString::fromUtf8(request).split(u'\0');
    // The empty string replaces the dropped program name, putting "/auto" back at index 1.
    return !StartedAutomatically(QStringList{QString()} + arguments);
}

StartupPlace StartupWindowPlace(const QStringList &arguments, const Settings &settings)
{
    if (!StartedAutomatically(arguments) || !settings.minimizeStartup())
        return StartupPlace::Shown;
    return settings.minimizeToTray() ? StartupPlace::Tray : StartupPlace::Taskbar;
}

void AutostartSwitched(bool on, Settings &settings)
{
    if (!on && settings.minimizeStartup())
        settings.setMinimizeStartup(false);
}
