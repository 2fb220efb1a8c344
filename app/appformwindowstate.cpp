// The main window's states: shown, minimised to the taskbar, hidden in the tray; the "/auto"
// start; and the end of the program.
#include "appform.h"

#include "about/appversion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSystemTrayIcon>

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
