// The main window's "Sound Files" menu.
#include "appform.h"

#include "application.h"
#include "settings.h"

#include <QAction>
#include <QFileDialog>

void TAppForm::SelectFile1Click()
{
    selectSoundFile(AlertKind::Low);
}

void TAppForm::SelectFile2Click()
{
    selectSoundFile(AlertKind::Full);
}

void TAppForm::NoSound1Click()
{
    m_core.setNoSound(AlertKind::Low);
    showSoundChoice(AlertKind::Low);
}

void TAppForm::NoSound2Click()
{
    m_core.setNoSound(AlertKind::Full);
    showSoundChoice(AlertKind::Full);
}

void TAppForm::selectSoundFile(AlertKind kind)
{
    const QString current = m_core.settings().soundFile(kind);
    QFileDialog dialog(this, QString(), current,
                       u"Audio Files (*.wav *.mp3 *.mp2 *.mp1 *.aiff *.ogg *.m4a)"_qs);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(u"mp3"_qs);
    dialog.selectFile(current);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_core.setSoundFile(kind, dialog.selectedFiles().constFirst());
    showSoundChoice(kind);
}

void TAppForm::showSoundChoice(AlertKind kind)
{
    // Checked exactly while the stored choice is "None": choosing it again keeps it chosen, and
    // only a chosen file clears it.
    (kind == AlertKind::Low ? ui.NoSound1 : ui.NoSound2)
        ->setChecked(m_core.settings().isNoSound(kind));
}
