#pragma once

#include "appformui.h"
#include "batterymonitor.h"

#include <QMainWindow>
#include <QTimer>

class Application;
class QLabel;
class Settings;

// The main window: shows the battery and the user's choices, and hands what the user does to the
// application, which stores and applies it.
class TAppForm final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TAppForm(Application &core, QWidget *parent = nullptr);
    ~TAppForm() override;

    // Sets the controls and menu entries from the settings, without storing anything again.
    void showSettings(const Settings &settings);
    void ShowReading(const BatteryDisplay &display);
    // The update check has finished: "Update Notifications" can be chosen, checked when on.
    void showUpdateNotifications(bool on);
    // Starting minimised applies only to automatic starts, so it can be chosen only with autostart on.
    void showAutostart(bool on);

    // Hides the window into the tray, or minimises it to the taskbar when the desktop has no tray.
    void SistemTepsisineKucult();
    void TrayIcon1Click();

    const AppFormUi &controls() const { return ui; }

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

    // A sound file chosen in a dialog that starts at the stored one.
    void selectSoundFile(AlertKind kind);
    void showSoundChoice(AlertKind kind);
    void showLevel(AlertKind kind, int level);

    Application &m_core;
    AppFormUi ui;
    QTimer TimerParam;
    bool ParamChecked = false;
    bool m_placed = false;
};
