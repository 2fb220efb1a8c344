#include "appform.h"

#include "about/appversion.h"
#include "batterygauge.h"
#include "batterymonitor.h"
#include "notify/mynotificationwindow.h"
#include "notify/notificationstack.h"
#include "errorbox.h"
#include "settingsfile.h"
#include "settingsfolder.h"
#include "settingskeys.h"
#include "trackbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSystemTrayIcon>

TAppForm::TAppForm(const QString &executablePath, QWidget *parent)
    : QMainWindow(parent)
    , m_monitor(new BatteryMonitor(platform::CreatePowerStatusReader(), this))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    ui.setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    TrayIcon1 = new QSystemTrayIcon(QApplication::windowIcon(), this);
    TrayIcon1->setToolTip(QApplication::applicationName());

    TimerParam.setSingleShot(true);
    TimerParam.setInterval(100);

    connect(&TimerParam, &QTimer::timeout, this, &TAppForm::TimerParamTimer);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    TrayIcon1Click();
            });
    connect(ui.Exit1, &QAction::triggered, this, &TAppForm::Exit1Click);
    connect(ui.CheckBoxFull, &QCheckBox::toggled, this, &TAppForm::CheckBoxFullClick);
    connect(ui.CheckBoxLow, &QCheckBox::toggled, this, &TAppForm::CheckBoxLowClick);
    connect(ui.TrackBar1, &QSlider::valueChanged, this, &TAppForm::TrackBar1Change);
    connect(ui.TrackBar2, &QSlider::valueChanged, this, &TAppForm::TrackBar2Change);
    connect(ui.StartMinimized1, &QAction::triggered, this, &TAppForm::StartMinimized1Click);
    connect(ui.MinimizetoSystemTray1, &QAction::triggered, this,
            &TAppForm::MinimizetoSystemTray1Click);
    connect(ui.SelectFile1, &QAction::triggered, this, &TAppForm::SelectFile1Click);
    connect(ui.SelectFile2, &QAction::triggered, this, &TAppForm::SelectFile2Click);
    connect(ui.NoSound1, &QAction::triggered, this, &TAppForm::NoSound1Click);
    connect(ui.NoSound2, &QAction::triggered, this, &TAppForm::NoSound2Click);
    connect(m_monitor, &BatteryMonitor::displayChanged, this, &TAppForm::ShowReading);
    connect(m_monitor, &BatteryMonitor::alert, this, &TAppForm::RaiseAlert);

    // Entries whose commands are not built yet stay visible but cannot be chosen.
    for (QAction *inert : {ui.Autostartatstartup1, ui.ResettoDefaults1, ui.Help2,
                           ui.SendFeedback1, ui.About1})
        inert->setEnabled(false);
    // Starting minimised only applies to automatic starts, which are off until autostart exists.
    ui.StartMinimized1->setEnabled(false);

    FormCreate(executablePath);
    m_monitor->start();

    adjustSize();
    move(screen()->availableGeometry().center() - rect().center());
}

TAppForm::~TAppForm()
{
    Sound.FreeSoundEngine();
}

void TAppForm::FormCreate(const QString &executablePath)
{
    const QString programFolder = QFileInfo(executablePath).absolutePath();
    // Each step reports its own error and the next one still runs, so the window always
    // appears with whatever could be set up.
    const auto step = [](auto &&handler) { RunReportingErrors(nullptr, handler); };

    step([&] { ReadAppNames(executablePath); });
    step([&] { ReadAppVersion(executablePath); });
    step([&] {
        ComposeAppName();
        setWindowTitle(AppName);
    });
    step([&] { SettingsFolder = ChooseSettingsFolder(programFolder, AppCompanyName, AppProductName); });
    SettingsIni = std::make_unique<SettingsFile>(SettingsFolder + u"settings.ini"_qs);
    step([&] { SettingsIni->open(); });
    // Autostart state: set here once autostart is built.
    step([&] {
        LowSoundFile = programFolder + u"/sound-low.mp3"_qs;
        FullSoundFile = programFolder + u"/sound-full.mp3"_qs;
        ReadSoundFiles();
    });
    step([&] { ReadSwitches(); });
    step([&] { ReadAlertSettings(); });
    UpdateAlertRules();
    FStack = std::make_unique<TNotificationStack>();
    // The language comes here once language files are built.
    step([&] {
        if (!Sound.InitSoundEngine()) {
            QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(),
                            u"Could not initialize audio engine."_qs, QMessageBox::Ok);
            box.exec();
        }
    });
    // The first reading now, so that an alert already due fires before the window first shows.
    step([&] { m_monitor->Timer1Timer(); });
}

void TAppForm::ReadSoundFiles()
{
    LowSoundFile = SettingsIni->readString(SettingsKey::SoundLowBattery, LowSoundFile);
    FullSoundFile = SettingsIni->readString(SettingsKey::SoundFullBattery, FullSoundFile);
    ui.NoSound1->setChecked(LowSoundFile == SettingsValue::NoSound);
    ui.NoSound2->setChecked(FullSoundFile == SettingsValue::NoSound);
}

void TAppForm::ReadSwitches()
{
    ui.MinimizetoSystemTray1->setChecked(
        SettingsIni->readString(SettingsKey::MinimizeToSystemTray, SettingsValue::Off)
        != SettingsValue::Off);
    ui.StartMinimized1->setChecked(
        SettingsIni->readString(SettingsKey::MinimizeStartup, SettingsValue::Off)
        == SettingsValue::On);
}

void TAppForm::ReadAlertSettings()
{
    // Checking a box or moving a track bar runs its handler, which stores the (clamped) value.
    if (SettingsIni->readString(SettingsKey::AlertFull, {}) == SettingsValue::On)
        ui.CheckBoxFull->setChecked(true);
    if (SettingsIni->readString(SettingsKey::AlertLow, {}) == SettingsValue::On)
        ui.CheckBoxLow->setChecked(true);
    ui.TrackBar1->setValue(SettingsIni->readInteger(SettingsKey::AlertFullPercent, 90));
    ui.TrackBar2->setValue(SettingsIni->readInteger(SettingsKey::AlertLowPercent, 10));
}

void TAppForm::ModernNotificationGoster(const QString &baslik, const QString &metin1,
                                        const QString &metin2)
{
    auto *window = new TMyNotificationWindow;
    window->setCloseTimeout(6000);
    window->setWindowTitle(baslik);
    window->setColors(QColor(45, 45, 45), QColor(153, 153, 153));
    window->setLines(metin1, metin2);
    FStack->Add(window);
}

void TAppForm::UpdateAlertRules()
{
    m_monitor->setFullAlert(ui.CheckBoxFull->isChecked(), ui.TrackBar1->value());
    m_monitor->setLowAlert(ui.CheckBoxLow->isChecked(), ui.TrackBar2->value());
}

void TAppForm::ShowReading(const BatteryDisplay &display)
{
    ui.Gauge1->setBackColor(display.gaugeBackground);
    ui.Gauge1->setProgress(display.gaugeProgress);
    ui.LabelPercent->setText(display.percentText);
    ui.LabelStatus->setText(display.statusText);
    QPalette statusPalette = ui.LabelStatus->palette();
    statusPalette.setColor(QPalette::WindowText, display.statusColor);
    ui.LabelStatus->setPalette(statusPalette);
    ui.LabelStatus->adjustSize();
    ui.VirtualImage1->setVisible(!display.hasBattery);
}

void TAppForm::RaiseAlert(AlertKind kind, int percent)
{
    const bool low = kind == AlertKind::Low;
    ModernNotificationGoster(AppName, low ? u"Low Battery"_qs : u"Full Battery"_qs,
                             u"Battery Percentage: "_qs + QString::number(percent) + u'%');
    Sound.PlayAlertSound(low ? LowSoundFile : FullSoundFile);
}
