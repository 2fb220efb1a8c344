#include "windowtray.h"

#include "base/appversion.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

WindowTray::WindowTray(QWidget *window)
    : QObject(window)
    , m_window(window)
    , TrayIcon1(new QSystemTrayIcon(QApplication::windowIcon(), this))
{
    TrayIcon1->setToolTip(QApplication::applicationName());
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    TrayIcon1Click();
            });
}

void WindowTray::SistemTepsisineKucult()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        m_window->showMinimized();
        return;
    }
    // Only hidden: flagging a hidden window as minimised too makes some window managers map it
    // iconic again on restore, which sends it straight back to the tray.
    m_window->hide();
    TrayIcon1->setToolTip(AppName);
    TrayIcon1->show();
}

void WindowTray::TrayIcon1Click()
{
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    TrayIcon1->hide();
}
