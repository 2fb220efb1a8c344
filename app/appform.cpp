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
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSystemTrayIcon>

#include <algorithm>

namespace {

constexpr int FullLevelFloor = 51;
constexpr int LowLevelCeiling = 49;

QString onOff(bool on)
{
    return on ? SettingsValue::On : SettingsValue::Off;
}

QString percentText(int percent)
{
    return QString::number(percent) + u'%';
}

} // namespace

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

void TAppForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!ParamChecked)
        TimerParam.start();
}

void TAppForm::TimerParamTimer()
{
    ParamChecked = true;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.at(1).toLower() != u"/auto"_qs
        || !ui.StartMinimized1->isChecked())
        return;
    if (ui.MinimizetoSystemTray1->isChecked())
        SistemTepsisineKucult();
    else
        showMinimized();
}

void TAppForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Left until the state change is complete: hiding inside it confuses the window manager.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && isVisible())
        QTimer::singleShot(0, this, &TAppForm::ApplicationEvents1Minimize);
}

void TAppForm::ApplicationEvents1Minimize()
{
    if (isMinimized() && isVisible() && ui.MinimizetoSystemTray1->isChecked())
        SistemTepsisineKucult();
}

void TAppForm::SistemTepsisineKucult()
{
    // Hiding into a tray that does not exist (a desktop without one) would leave no way back.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    // Only hidden: flagging a hidden window as minimised too makes some window managers map it
    // iconic again on restore, which sends it straight back to the tray.
    hide();
    TrayIcon1->setToolTip(AppName);
    TrayIcon1->show();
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

void TAppForm::TrayIcon1Click()
{
    showNormal();
    raise();
    activateWindow();
    TrayIcon1->hide();
}

void TAppForm::Exit1Click()
{
    QApplication::quit();
}

void TAppForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    QApplication::quit();
}

void TAppForm::StoreSetting(const QString &key, const QString &value)
{
    SettingsIni->writeString(key, value);
    SaveSettings();
}

void TAppForm::StoreSetting(const QString &key, int value)
{
    SettingsIni->writeInteger(key, value);
    SaveSettings();
}

void TAppForm::SaveSettings()
{
    RunReportingErrors(this, [this] { SettingsIni->save(); });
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

void TAppForm::SelectSoundFile(QString &soundFile, const QString &key, QAction *noSound)
{
    QFileDialog dialog(this, QString(), soundFile,
                       u"Audio Files (*.wav *.mp3 *.mp2 *.mp1 *.aiff *.ogg *.m4a)"_qs);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(u"mp3"_qs);
    dialog.selectFile(soundFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    soundFile = dialog.selectedFiles().constFirst();
    StoreSetting(key, soundFile);
    noSound->setChecked(false);
}

void TAppForm::SelectNoSound(QString &soundFile, const QString &key, QAction *noSound)
{
    soundFile = SettingsValue::NoSound;
    StoreSetting(key, soundFile);
    // Choosing it again keeps it chosen; only a chosen file clears it.
    noSound->setChecked(true);
}

void TAppForm::SelectFile1Click()
{
    SelectSoundFile(LowSoundFile, SettingsKey::SoundLowBattery, ui.NoSound1);
}

void TAppForm::SelectFile2Click()
{
    SelectSoundFile(FullSoundFile, SettingsKey::SoundFullBattery, ui.NoSound2);
}

void TAppForm::NoSound1Click()
{
    SelectNoSound(LowSoundFile, SettingsKey::SoundLowBattery, ui.NoSound1);
}

void TAppForm::NoSound2Click()
{
    SelectNoSound(FullSoundFile, SettingsKey::SoundFullBattery, ui.NoSound2);
}

void TAppForm::CheckBoxFullClick(bool checked)
{
    UpdateAlertRules();
    StoreSetting(SettingsKey::AlertFull, onOff(checked));
}

void TAppForm::CheckBoxLowClick(bool checked)
{
    UpdateAlertRules();
    StoreSetting(SettingsKey::AlertLow, onOff(checked));
}

void TAppForm::TrackBar1Change(int position)
{
    // Raising the position runs this handler again, which shows and stores the new value.
    if (position < FullLevelFloor) {
        ui.TrackBar1->setValue(FullLevelFloor);
        return;
    }
    ui.LabelFull->setText(percentText(position));
    UpdateAlertRules();
    StoreSetting(SettingsKey::AlertFullPercent, position);
}

void TAppForm::TrackBar2Change(int position)
{
    if (position > LowLevelCeiling) {
        ui.TrackBar2->setValue(LowLevelCeiling);
        return;
    }
    ui.LabelLow->setText(percentText(position));
    UpdateAlertRules();
    StoreSetting(SettingsKey::AlertLowPercent, position);
}

void TAppForm::StartMinimized1Click(bool checked)
{
    StoreSetting(SettingsKey::MinimizeStartup, onOff(checked));
}

void TAppForm::MinimizetoSystemTray1Click(bool checked)
{
    StoreSetting(SettingsKey::MinimizeToSystemTray, onOff(checked));
}
