// The main window's settings handlers: each change is stored and saved at once.
#include "appform.h"

#include "errorbox.h"
#include "settingsfile.h"
#include "settingskeys.h"
#include "trackbar.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>

#include <algorithm>

namespace {

// With these limits the full alert can be set from 51 to 100 and the low one from 0 to 49, so the
// two ranges cannot meet and 50 belongs to neither.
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

// An error while saving is handled by RunReportingErrors with this window as its parent, so the
// handlers need no error handling of their own for it.
void TAppForm::SaveSettings()
{
    RunReportingErrors(this, [this] { SettingsIni->save(); });
}

// soundFile refers to the caller's own variable: it is both the file the dialog starts at and the
// place where the new choice goes.
void TAppForm::SelectSoundFile(QString &soundFile, const QString &key, QAction *noSound)
{
    QFileDialog dialog(this, QString(), soundFile,
                       u"Audio Files (*.wav *.mp3 *.mp2 *.mp1 *.aiff *.ogg *.m4a)"_qs);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(u"mp3"_qs);
    dialog.selectFile(soundFile);
    // A cancelled dialog or an empty selection changes nothing, including the "No Sound" mark.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    soundFile = dialog.selectedFiles().constFirst();
    StoreSetting(key, soundFile);
    noSound->setChecked(false);
}

void TAppForm::SelectNoSound(QString &soundFile, const QString &key, QAction *noSound)
{
    // The marker takes the place of the path, so the last chosen file is not remembered.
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
    // Called before the setting is stored, so the alert rules do not wait for the file to be
    // saved.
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
    // A position below the floor is raised to it: 30 becomes 51, while 80 stays 80.
    StoreLevel(ui.TrackBar1, std::max(position, FullLevelFloor), ui.LabelFull,
               SettingsKey::AlertFullPercent);
}

void TAppForm::TrackBar2Change(int position)
{
    StoreLevel(ui.TrackBar2, std::min(position, LowLevelCeiling), ui.LabelLow,
               SettingsKey::AlertLowPercent);
}

void TAppForm::StoreLevel(TTrackBar *trackBar, int allowed, QLabel *label, const QString &key)
{
    // Moving a track bar to its allowed level runs its handler again, which shows and stores it.
    if (trackBar->value() != allowed) {
        // For a drag to 30, allowed is 51 and setValue(51) calls TrackBar1Change again. That inner
        // call finds the bar at 51 and stores it; the return keeps the outer call from storing it
        // a second time.
        trackBar->setValue(allowed);
        return;
    }
    label->setText(percentText(allowed));
    UpdateAlertRules();
    StoreSetting(key, allowed);
}

void TAppForm::StartMinimized1Click(bool checked)
{
    StoreSetting(SettingsKey::MinimizeStartup, onOff(checked));
}

void TAppForm::MinimizetoSystemTray1Click(bool checked)
{
    StoreSetting(SettingsKey::MinimizeToSystemTray, onOff(checked));
}
