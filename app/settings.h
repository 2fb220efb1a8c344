#pragma once

#include "alerts/alertchoices.h"
#include "alerts/alertkind.h"
#include "alerts/criticalaction.h"
#include "base/settingsfile.h"

#include <QString>

#include <functional>

// The user's choices as the program uses them, over settings.ini. Every key is read by the rule of
// one table (default, switch texts, level limits); every change is written and saved at once.
// A failed save throws SystemError and leaves the new value in effect for the rest of the run.
class Settings final
{
public:
    // The keys of settings.ini, each with its rule in the table behind this class.
    enum class Key;

    // shippedFile turns the name of a file the program ships (a default sound) into its path.
    // desktopNotificationsByDefault: alerts go to the desktop's notification service unless the
    // user switched that off.
    Settings(const QString &path, std::function<QString(const QString &)> shippedFile,
             bool desktopNotificationsByDefault = false);

    // Loads settings.ini; see SettingsFile::open() for an unreadable file.
    void open();
    // Writes back what reading the file corrected, as setting the window's controls from the file
    // does: an alert switched on is stored as on, and a level other than its default is stored
    // within its limits. Saves once when anything was written.
    void storeStartupValues();

    QString soundFile(AlertKind kind) const;
    // "None" stands for no sound.
    bool isNoSound(AlertKind kind) const;
    // Throws AppError, changing nothing, for a path the file cannot hold.
    void setSoundFile(AlertKind kind, const QString &path);
    void setNoSound(AlertKind kind);

    bool minimizeToTray() const;
    void setMinimizeToTray(bool on);
    bool minimizeStartup() const;
    void setMinimizeStartup(bool on);

    bool desktopNotifications() const;
    // Writes nothing when on is already in effect, so the key appears only once it differs from
    // the default.
    void setDesktopNotifications(bool on);

    // Any text but the names the program writes reads as None.
    CriticalAction criticalAction() const;
    // Writes nothing when action is already in effect, so the key appears only once it differs
    // from the default.
    void setCriticalAction(CriticalAction action);
    // The critical level in effect: the stored one, 1 to 20, and below the low alert's level
    // (at least 1).
    int criticalPercent() const;
    // The highest critical level the low alert's level leaves: 1 to 20.
    int criticalPercentCeiling() const;
    // Stores percent within those limits, unless that is what is stored already, and returns it.
    int setCriticalPercent(int percent);

    bool alertEnabled(AlertKind kind) const;
    void setAlertEnabled(AlertKind kind, bool on);
    // The level kept within its limits: 51 to 100 for the full alert, 0 to 49 for the low one.
    int alertLevel(AlertKind kind) const;
    // Stores position within the level's limits and returns what was stored.
    int setAlertLevel(AlertKind kind, int position);

    // What the alerts use of all this, as it stands now.
    AlertChoices alertChoices() const;

private:
    Q_DISABLE_COPY_MOVE(Settings)

    QString text(Key key) const;
    bool isOn(Key key) const;
    int level(Key key) const;
    void store(Key key, const QString &value);

    SettingsFile m_file;
    std::function<QString(const QString &)> m_shippedFile;
    const bool m_desktopNotificationsByDefault;
};
