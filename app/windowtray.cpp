/*
 * Swaps a window with a tray icon and passes menu choices on as signals. Hiding shows the icon and
 * restoring removes it. With no tray available the window is minimised instead, and a timer looks
 * for a tray, going back through the hiding path once one is there. Both paths stop that timer
 * first, so an old wait cannot act on a window that has since been moved.
 */
#include "windowtray.h"

#include "lang/languages.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

WindowTray::WindowTray(QWidget *window)
    : QObject(window)
    , m_window(window)
    , TrayIcon1(new QSystemTrayIcon(QApplication::windowIcon(), this))
    , m_menu(new QMenu(window))
    , m_detailsEntry(m_menu->addAction(QString()))
    , m_showEntry(m_menu->addAction(QString()))
    , m_pauseEntry(m_menu->addAction(QString()))
    , m_exitEntry(new QAction(m_menu))
{
    TrayIcon1->setToolTip(QApplication::applicationName());
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Other reasons, such as the right click that opens the menu, must not bring the
                // window back.
                if (reason == QSystemTrayIcon::Trigger)
                    TrayIcon1Click();
            });

    updateTexts();
    connect(m_menu, &QMenu::aboutToShow, this, &WindowTray::updateTexts);
    connect(m_detailsEntry, &QAction::triggered, this, &WindowTray::detailsChosen);
    connect(m_showEntry, &QAction::triggered, this, [this] {
        if (m_window->isVisible())
            SistemTepsisineKucult();
        else
            TrayIcon1Click();
    });
    m_pauseEntry->setCheckable(true);
    // triggered, not toggled: setChecked() in showPaused() does not emit it, so showing the state
    // never reports a choice.
    connect(m_pauseEntry, &QAction::triggered, this, &WindowTray::pauseChosen);
    m_menu->addSeparator();
    // Made without addAction() on the menu, so that it can go in here, below the separator.
    m_menu->addAction(m_exitEntry);
    connect(m_exitEntry, &QAction::triggered, this, &WindowTray::exitChosen);
    TrayIcon1->setContextMenu(m_menu);
    m_trayWait.setInterval(TrayLookIntervalMs);
    connect(&m_trayWait, &QTimer::timeout, this, &WindowTray::lookForTray);
}

void WindowTray::SistemTepsisineKucult()
{
    m_trayWait.stop();
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        m_window->showMinimized();
        m_trayLooks = 0;
        m_trayWait.start();
        return;
    }
    // Only hidden: flagging a hidden window as minimised too makes some window managers map it
    // iconic again on restore, which sends it straight back to the tray.
    m_window->hide();
    TrayIcon1->show();
}

void WindowTray::lookForTray()
{
    // A hidden window can still carry the minimised state, so both are asked.
    if (!m_window->isMinimized() || m_window->isHidden()) {
        // Brought back by the user, or gone to the tray another way: nothing to wait for.
        m_trayWait.stop();
        return;
    }
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        SistemTepsisineKucult();
        return;
    }
    // The 60th look reaches 60 * 1000 = 60000 and ends the wait; a tray found on that look is
    // still used, as it is tested first.
    if (++m_trayLooks * TrayLookIntervalMs >= TrayWaitMs)
        m_trayWait.stop();
}

void WindowTray::TrayIcon1Click()
{
    m_trayWait.stop();
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    TrayIcon1->hide();
}

void WindowTray::showToolTip(const QString &text)
{
    TrayIcon1->setToolTip(text);
}

void WindowTray::showPaused(bool paused)
{
    m_pauseEntry->setChecked(paused);
}

void WindowTray::updateTexts()
{
    // Each time the menu opens: the language is loaded after the tray is made.
    m_detailsEntry->setText(TranslateString(u"&Battery Details..."_qs));
    // The same test as in the entry's handler, so that the text matches what a click does.
    m_showEntry->setText(m_window->isVisible() ? TranslateString(u"Hide"_qs)
                                               : TranslateString(u"Show"_qs));
    m_pauseEntry->setText(TranslateString(u"Pause Alerts for 1 Hour"_qs));
    m_exitEntry->setText(TranslateString(u"Exit"_qs));
}
