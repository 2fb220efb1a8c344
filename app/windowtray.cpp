#include "windowtray.h"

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
                    emit iconClicked();
            });
}

void WindowTray::hideWindow(const QString &tip)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        m_window->showMinimized();
        return;
    }
    // Only hidden: flagging a hidden window as minimised too makes some window managers map it
    // iconic again on restore, which sends it straight back to the tray.
    m_window->hide();
    TrayIcon1->setToolTip(tip);
    TrayIcon1->show();
}

void WindowTray::restoreWindow()
{
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    TrayIcon1->hide();
}
