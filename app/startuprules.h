#pragma once

#include <QByteArray>
#include <QStringList>

class Settings;

// Started with "/auto" (in any letter case) as the first argument, as the desktop's autostart
// does. arguments: the command line as given, before Qt takes out the options it knows.
bool StartedAutomatically(const QStringList &arguments);

// What a later start hands the running instance: its arguments after the program's name.
QByteArray StartRequest(const QStringList &arguments);

// A later start shows the running instance's window, unless it is an automatic start, which has
// nothing to add to an instance already running.
bool StartRequestShowsWindow(const QByteArray &request);

// Where the main window goes once it has first shown.
enum class StartupPlace { Shown, Taskbar, Tray };

// Only an automatic start with "Auto Minimize at Startup" on (whether or not that entry can be
// chosen) takes the window off the screen: into the tray when "Minimize to System Tray" is on,
// else to the taskbar.
StartupPlace StartupWindowPlace(const QStringList &arguments, const Settings &settings);

// Starting minimised applies only to automatic starts: autostart switched off switches it off
// too, stored only when it was on. Throws as the settings' setters do.
void AutostartSwitched(bool on, Settings &settings);
