#include "startuprules.h"

#include "settings.h"

bool StartedAutomatically(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1).toLower() == u"/auto"_qs;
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
