#pragma once

#include "alerts/alertkind.h"
#include "alerts/criticalaction.h"
#include "platform/systempower.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class AlertDesk;
class AlertPresenter;
class CriticalLevelRule;
class InsightRun;
class QWidget;
class Settings;
class TAppForm;
class UpdateCheckRun;
class WindowTray;
struct AppFormSettings;

namespace platform {
class InstanceChannel;
struct ProgramPath;
} // namespace platform

// The program: builds and wires its parts (settings, the alerts' desk with its presenter and the
// system's power manager, the battery insight, update check, main window and tray) and runs the
// start-up sequence, the dialogs and the restarts. The main window is a view whose signals come
// here; later parts plug in here too.
class Application final : public QObject
{
    Q_OBJECT

public:
    // arguments: the command line as given, before Qt takes out the options it knows.
    // instance: the session's instance channel this process owns, through which later starts
    // reach this one; null for a run that takes no later starts. serverConfigured: the build
    // names the maker's server, so feedback and the update check can reach it.
    // program: this program's executable, by which it finds what it ships beside or below itself
    // and which starts it again. power: the system's power manager, which takes the critical
    // level's action and tells when the machine wakes.
    Application(const platform::ProgramPath &program, const QStringList &arguments,
                platform::InstanceChannel *instance, bool serverConfigured,
                std::unique_ptr<platform::SystemPower> power = platform::CreateSystemPower());
    ~Application() override;

    // The start-up sequence, before the main window first shows: the program's names and
    // version, the settings, the alerts' choices, the language, the sound engine and a first
    // reading, so that an alert already due fires now. A step that fails shows its error and the
    // next one runs.
    void FormCreate();

    TAppForm &window() const { return *m_window; }
    const Settings &settings() const { return *m_settings; }
    const AlertPresenter &alerts() const { return *m_alerts; }
    UpdateCheckRun &updateCheck() const { return *m_updateCheck; }
    WindowTray &tray() const { return *m_tray; }
    InsightRun &insight() const { return *m_insight; }
    const CriticalLevelRule &criticalLevel() const;

    // Each change is stored at once and shown; a failed save is shown and the new value stays
    // in effect.
    void setAlertEnabled(AlertKind kind, bool on);
    void setAlertLevel(AlertKind kind, int position);
    void setSoundFile(AlertKind kind, const QString &path);
    void setNoSound(AlertKind kind);
    void setMinimizeToTray(bool on);
    void setMinimizeStartup(bool on);
    void setDesktopNotifications(bool on);
    void setCriticalAction(CriticalAction action);
    void setCriticalLevel(int percent);
    // Starting with the desktop. A failed switch is shown, and the menu entry stays as the user
    // left it for this run.
    void setAutostart(bool on);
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
    // The battery details window; not modal, one at a time.
    void showDetails();

    // Ends the program at once, whatever is on screen or playing.
    void quit();

    // What a later start of the program asked for (see StartRequest): the main window comes to
    // the front, out of the tray or the taskbar, unless the start was automatic.
    void startRequested(const QByteArray &request);

private:
    Q_DISABLE_COPY_MOVE(Application)

    void connectWindow();
    void connectTray();
    void showToolTip();
    template <typename Handler>
    void reportErrors(Handler &&handler);
    // A change of the settings: stored at once, a failure shown, and the window shows the result.
    template <typename Change>
    void changeSettings(Change &&change);
    AppFormSettings formSettings() const;
    void showSettings();
    void applyAlertRules();
    void initSoundEngine();
    // The "/auto" start's place for the window, once it has first shown.
    void placeStartedWindow();
    void placeMinimizedWindow();
    QString settingsFilePath() const;
    // Stores the choice for the next start and starts that through the restart script, then
    // ends this run. A failure is shown over dialog, and this run goes on.
    void restartInLanguage(const QString &fileName, QWidget *dialog);
    // Starts program with arguments as the session's next instance; it takes over once this
    // run has ended. Not looked at: when it cannot start, this run ends all the same.
    void startSuccessor(const QString &program, const QStringList &arguments,
                        const QString &workingFolder = {});

    // Opens files of this run; the bytes go into what outlives it.
    const QString m_executablePath;
    const QByteArray m_executableBytes;
    const QStringList m_arguments;
    platform::InstanceChannel *const m_instance;
    const bool m_serverConfigured;
    std::unique_ptr<Settings> m_settings;
    AlertPresenter *const m_alerts; // the desk's
    AlertDesk *const m_desk;
    InsightRun *const m_insight;
    UpdateCheckRun *const m_updateCheck;
    // Last: the view goes first and the parts it shows outlive it.
    std::unique_ptr<TAppForm> m_window;
    WindowTray *const m_tray;
};
