// The main window's "At Critical Level" menu and the texts of the Settings menu that follow the
// language.
#include "appform.h"

#include "lang/languages.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>

// Starts from the English text, not the one on show, so it can run again at each opening. The
// literals repeat those in AppFormUi::setupUi: a wording changed there must change here too.
void TAppForm::translateSettingsMenu()
{
    ui.DesktopNotifications1->setText(TranslateString(u"Alerts as &Desktop Notifications"_qs));
    ui.CriticalLevel1->setTitle(TranslateString(u"At &Critical Level"_qs));
}

void TAppForm::translateCriticalLevelMenu()
{
    ui.DoNothing1->setText(TranslateString(u"Do &Nothing"_qs));
    ui.Suspend1->setText(TranslateString(u"&Suspend"_qs));
    ui.Hibernate1->setText(TranslateString(u"&Hibernate"_qs));
    ui.PowerOff1->setText(TranslateString(u"&Power Off"_qs));
    ui.CriticalPercent1->setText(TranslateString(u"Critical &Level..."_qs));
}

void TAppForm::CriticalPercent1Click()
{
    const AppFormSettings::Critical &critical = m_shown.critical;
    QInputDialog dialog(this);
    dialog.setWindowTitle(TranslateString(u"Critical Level"_qs));
    dialog.setLabelText(
        TranslateString(u"Act at this charge or below (1 to %1 %):"_qs).arg(critical.highestLevel));
    dialog.setInputMode(QInputDialog::IntInput);
    // Range before value: the dialog pulls a value outside its range back to the nearest end, so
    // 25 with a highest level of 20 shows 20.
    dialog.setIntRange(1, critical.highestLevel);
    dialog.setIntValue(critical.level);
    dialog.setOkButtonText(TranslateString(u"OK"_qs));
    dialog.setCancelButtonText(TranslateString(u"Cancel"_qs));
    // m_shown is left alone: the application stores the level and sends it back through
    // showSettings.
    if (dialog.exec() == QDialog::Accepted)
        emit criticalLevelChosen(dialog.intValue());
}
