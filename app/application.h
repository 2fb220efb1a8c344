#pragma once

#include "batterymonitor.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class AlertPresenter;
class Settings;
class TAppForm;
class TChecker;
class TNewVer;
class UpdateStore;
class WindowTray;

// The program: builds and wires its parts (settings, battery monitor, alert presenter, main
// window and tray) and runs the start-up sequence. The main window is a view whose handlers come
// here; later parts plug in here too.
class Application final : public QObject
{
    Q_OBJECT

public:
    // arguments: the command line as given, before Qt takes out the options it knows.
    Application(const QString &executablePath, const QStringList &arguments);
    ~Application() override;

    // The start-up sequence, before the main window first shows: the program's names and
    // version, the settings, the alert presenter, the sound engine and a first reading, so that
    // an alert already due fires now. A step that fails shows its error and the next one runs.
    void FormCreate();

    TAppForm &window() const { return *m_window; }
    WindowTray &tray() const { return *m_tray; }
    const Settings &settings() const { return *m_settings; }
    const AlertPresenter &alerts() const { return *m_alerts; }

    // Started with "/auto" (in any letter case) as the first argument, as the desktop's autostart does.
    bool startedAutomatically() const;

    // Each change is stored at once; a failed save is shown and the new value stays in effect.
    void setAlertEnabled(AlertKind kind, bool on);
    // The level as stored, within its limits.
    int setAlertLevel(AlertKind kind, int position);
    void setSoundFile(AlertKind kind, const QString &path);
    void setNoSound(AlertKind kind);
    void setMinimizeToTray(bool on);
    void setMinimizeStartup(bool on);
    // Starting with the desktop; false when the change could not be made (its error is shown).
    bool setAutostart(bool on);
    // Removes the settings file and starts the program anew; this run ends without saving.
    void resetToDefaults();
    // The help pages of the maker's web site, or the page installed with the program when the
    // build names no web site. A failure is not reported.
    void openHelp() const;
    // The about box, modal; it is destroyed when closed.
    void showAbout() const;
    // The feedback dialog, modal; it is destroyed when closed.
    void showFeedback() const;
    // The language dialog, modal; confirming another language restarts into it.
    void showLanguage();

    // The update check: the first tick of TimerChecker starts it on its worker thread, later
    // ticks look once a second whether it has finished.
    void TimerCheckerTimer();
    // "Update Notifications", for the next start; no check is made or cancelled now. Only once
    // the check has finished, as the store is the worker's until then.
    void setShowUpdate(bool on);

    // Ends the program at once, whatever is on screen or playing.
    void quit();

signals:
    // A version is to be announced, once per run: the update popup shows it and opens url.
    void updateToAnnounce(const QString &version, const QString &url);

private:
    Q_DISABLE_COPY_MOVE(Application)

    template <typename Handler>
    void reportErrors(Handler &&handler);
    void applyAlertRules();
    void initSoundEngine();
    QString settingsFilePath() const;
    // Stores the choice for the next start and starts that through the restart script, then
    // ends this run. A failure is shown over dialog, and this run goes on.
    void restartInLanguage(const QString &fileName, QWidget *dialog);

    const QString m_executablePath;
    const QStringList m_arguments;
    std::unique_ptr<Settings> m_settings;
    BatteryMonitor *const m_monitor;
    std::unique_ptr<AlertPresenter> m_alerts;
    QTimer TimerChecker;
    // Destroyed, it ends a wait on the network, so the program leaves promptly.
    std::unique_ptr<TChecker> m_checker;
    // Taken from the finished check, open for the rest of the run.
    std::unique_ptr<UpdateStore> m_updateStore;
    // The update popup, made when the check announces a version and kept, hidden, once closed.
    std::unique_ptr<TNewVer> NewVer;
    // Last: the view goes first and the parts it shows outlive it.
    std::unique_ptr<TAppForm> m_window;
    WindowTray *m_tray;
};
