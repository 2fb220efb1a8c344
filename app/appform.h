#pragma once

#include "alertsound.h"
#include "appformui.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class BatteryMonitor;
class QLabel;
class QSystemTrayIcon;
class SettingsFile;
class TNotificationStack;
enum class AlertKind;
struct BatteryDisplay;

// The main window: owns the settings and everything the program runs, and hides in the tray.
class TAppForm final : public QMainWindow
{
    Q_OBJECT

public:
    // Runs the start-up sequence (FormCreate) before returning; errors are shown, not thrown.
    explicit TAppForm(const QString &executablePath, QWidget *parent = nullptr);
    ~TAppForm() override;

    // Hides the window into the tray, or minimises it to the taskbar when the desktop has no tray.
    void SistemTepsisineKucult();

    // Shows one alert notification: the title in its caption, then two lines of text.
    void ModernNotificationGoster(const QString &baslik, const QString &metin1,
                                  const QString &metin2);

    const AppFormUi &controls() const { return ui; }
    TNotificationStack *notificationStack() const { return FStack.get(); }
    const QString &lowSoundFile() const { return LowSoundFile; }
    const QString &fullSoundFile() const { return FullSoundFile; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(TAppForm)

    void FormCreate(const QString &executablePath);
    void ReadSoundFiles();
    void ReadSwitches();
    void ReadAlertSettings();

    void TimerParamTimer();
    void ApplicationEvents1Minimize();
    void TrayIcon1Click();
    void Exit1Click();
    void CheckBoxFullClick(bool checked);
    void CheckBoxLowClick(bool checked);
    void TrackBar1Change(int position);
    void TrackBar2Change(int position);
    void StartMinimized1Click(bool checked);
    void MinimizetoSystemTray1Click(bool checked);

    // The levels and check boxes as the alert rules use them from the next reading on.
    void UpdateAlertRules();
    void ShowReading(const BatteryDisplay &display);
    void RaiseAlert(AlertKind kind, int percent);

    void SelectFile1Click();
    void SelectFile2Click();
    void NoSound1Click();
    void NoSound2Click();
    // The sound of one alert: a file chosen in a dialog, or no sound.
    void SelectSoundFile(QString &soundFile, const QString &key, QAction *noSound);
    void SelectNoSound(QString &soundFile, const QString &key, QAction *noSound);

    // Write one setting and save the file at once; a failed save is shown and the value stays.
    void StoreSetting(const QString &key, const QString &value);
    void StoreSetting(const QString &key, int value);
    void SaveSettings();
    // Keeps a level track bar at its allowed level, then shows and stores it.
    void StoreLevel(TTrackBar *trackBar, int allowed, QLabel *label, const QString &key);

    AppFormUi ui;
    BatteryMonitor *m_monitor;
    QSystemTrayIcon *TrayIcon1 = nullptr;
    QTimer TimerParam;
    bool ParamChecked = false;

    std::unique_ptr<SettingsFile> SettingsIni;
    std::unique_ptr<TNotificationStack> FStack;
    QString LowSoundFile;
    QString FullSoundFile;
    AlertSound Sound;
};
