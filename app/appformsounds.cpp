// The main window's "Sound Files" menu.
#include "appform.h"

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
    emit noSoundChosen(AlertKind::Low);
}

void TAppForm::NoSound2Click()
{
    emit noSoundChosen(AlertKind::Full);
}

// Only reports the choice. m_shown keeps the old file until showSettings brings the stored one
// back.
void TAppForm::selectSoundFile(AlertKind kind)
{
    // A copy, because the dialog runs its own event loop, in which showSettings could replace
    // m_shown.
    const QString current = m_shown.alert(kind).soundFile;
    QFileDialog dialog(this, QString(), current,
                       u"Audio Files (*.wav *.mp3 *.mp2 *.mp1 *.aiff *.ogg *.m4a)"_qs);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(u"mp3"_qs);
    dialog.selectFile(current);
    // Cancelling, or accepting without a file, reports nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    emit soundFileChosen(kind, dialog.selectedFiles().constFirst());
}
