#pragma once

#include "alerts/alertkind.h"
#include "alerts/batterydisplay.h"
#include "alerts/criticalaction.h"
#include "appformui.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>

// What the main window shows of the user's choices.
struct AppFormSettings
{
    struct Alert
    {
        bool enabled = false;
        int level = 0;
        QString soundFile;
        bool noSound = false; // the stored choice is "None"
    };

    struct Critical
    {
        CriticalAction action = CriticalAction::None;
        int level = 5;
        int highestLevel = 20; // below the low alert's level
    };

    Alert low;
    Alert full;
    bool minimizeToTray = false;
    bool minimizeStartup = false;
    bool desktopNotifications = false;
    Critical critical;

    const Alert &alert(AlertKind kind) const { return kind == AlertKind::Low ? low : full; }
};

// The main window: shows the battery and the user's choices as it is given them, and tells what
// the user does through its signals; it stores and decides nothing itself.
class TAppForm final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TAppForm(QWidget *parent = nullptr);
    ~TAppForm() override;

    // Sets the controls and menu entries, without telling anything again.
    void showSettings(const AppFormSettings &settings);
    void ShowReading(const BatteryDisplay &display);
    // The update check has finished: "Update Notifications" can be chosen, checked when on.
    void showUpdateNotifications(bool on);
    // Starting minimised applies only to automatic starts, so it can be chosen only with autostart on.
    void showAutostart(bool on);
    // A build without the maker's server: feedback and update notifications cannot be chosen, and
    // reason says why when the pointer rests on them.
    void showNoServer(const QString &reason);

    const AppFormUi &controls() const { return ui; }

signals:
    void alertEnabledChosen(AlertKind kind, bool on);
    void alertLevelChosen(AlertKind kind, int position);
    void soundFileChosen(AlertKind kind, const QString &path);
    void noSoundChosen(AlertKind kind);
    void minimizeToTrayChosen(bool on);
    void minimizeStartupChosen(bool on);
    // Settings > Alerts as Desktop Notifications.
    void desktopNotificationsChosen(bool on);
    // Settings > At Critical Level: what happens there, and its level (from the dialog).
    void criticalActionChosen(CriticalAction action);
    void criticalLevelChosen(int percent);
    void autostartChosen(bool on);
    void updateNotificationsChosen(bool on);
    // The user confirmed the reset question.
    void resetChosen();
    void helpChosen();
    void aboutChosen();
    void languageChosen();
    void feedbackChosen();
    // File > Battery Details...
    void detailsChosen();
    // "Exit", or the window closed.
    void exitChosen();
    // 100 ms after the window first showed: where it goes next is the program's to say.
    void firstShown();
    // The user minimised the window.
    void minimized();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(TAppForm)

    void TimerParamTimer();
    void ApplicationEvents1Minimize();
    void Exit1Click();
    void CheckBoxFullClick(bool checked);
    void CheckBoxLowClick(bool checked);
    void TrackBar1Change(int position);
    void TrackBar2Change(int position);
    void Autostartatstartup1Click(bool checked);
    void StartMinimized1Click(bool checked);
    void ResettoDefaults1Click();
    void Help2Click();
    void MinimizetoSystemTray1Click(bool checked);
    void SelectFile1Click();
    void SelectFile2Click();
    void NoSound1Click();
    void NoSound2Click();
    void UpdateNotifications1Click(bool checked);
    void About1Click();
    void Language1Click();
    void SendFeedback1Click();
    void CriticalPercent1Click();
    // The language is loaded after the window is made: the texts that follow it are set as the
    // menus open.
    void translateSettingsMenu();
    void translateCriticalLevelMenu();

    // A sound file chosen in a dialog that starts at the shown one.
    void selectSoundFile(AlertKind kind);
    void showLevel(AlertKind kind, int level);

    AppFormUi ui;
    AppFormSettings m_shown;
    QTimer TimerParam;
    bool ParamChecked = false;
    bool m_placed = false;
};
