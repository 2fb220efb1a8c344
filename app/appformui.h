#pragma once

class BatteryGauge;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMainWindow;
class QMenu;
class RoundedShape;
class TTrackBar;

// The main window's controls and menu, laid out at 96 dots per inch; Qt scales them with the
// screen. All are children of the window.
struct AppFormUi
{
    void setupUi(QMainWindow *window);

    RoundedShape *Shape2 = nullptr; // the battery's body
    RoundedShape *Shape1 = nullptr; // the battery's terminal
    BatteryGauge *Gauge1 = nullptr;
    QLabel *LabelPercent = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *LabelStatus = nullptr;
    QLabel *VirtualImage1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *CheckBoxFull = nullptr;
    TTrackBar *TrackBar1 = nullptr;
    QLabel *LabelFull = nullptr;
    QCheckBox *CheckBoxLow = nullptr;
    TTrackBar *TrackBar2 = nullptr;
    QLabel *LabelLow = nullptr;

    QMenu *File1 = nullptr;
    QAction *BatteryDetails1 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *Settings1 = nullptr;
    QMenu *SoundFiles1 = nullptr;
    QAction *SelectFile1 = nullptr;
    QAction *NoSound1 = nullptr;
    QAction *SelectFile2 = nullptr;
    QAction *NoSound2 = nullptr;
    QAction *Autostartatstartup1 = nullptr;
    QAction *StartMinimized1 = nullptr;
    QAction *MinimizetoSystemTray1 = nullptr;
    QAction *DesktopNotifications1 = nullptr;
    QMenu *CriticalLevel1 = nullptr; // "At Critical Level": what happens there, and where it is
    QAction *DoNothing1 = nullptr;
    QAction *Suspend1 = nullptr;
    QAction *Hibernate1 = nullptr;
    QAction *PowerOff1 = nullptr;
    QAction *CriticalPercent1 = nullptr;
    QAction *ResettoDefaults1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Help2 = nullptr;
    QAction *UpdateNotifications1 = nullptr;
    QAction *Language1 = nullptr;
    QAction *SendFeedback1 = nullptr;
    QAction *About1 = nullptr;
};
