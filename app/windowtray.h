#pragma once

#include <QObject>
#include <QTimer>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The program's tray icon, and the main window's way into the tray and back out. Its menu opens
// the battery details, shows or hides the window, pauses the alerts for an hour and ends the
// program; its tip tells the charge.
class WindowTray final : public QObject
{
    Q_OBJECT

public:
    explicit WindowTray(QWidget *window);

    // A tray that comes after the program (a panel still starting at login) is looked for this
    // often, this long.
    static constexpr int TrayLookIntervalMs = 1000;
    static constexpr int TrayWaitMs = 60000;

    // Hides the window and shows the tray icon. On a desktop without a tray there would be nothing
    // to click to come back, so the window is minimised to the taskbar instead, and goes to the
    // tray once one appears within TrayWaitMs, unless the user has brought it back meanwhile.
    void SistemTepsisineKucult(); // "minimise to the system tray"
    // A click on the tray icon: shows the window again, in front, and takes the icon out of the tray.
    void TrayIcon1Click();

    // The icon's tip, as of the latest reading.
    void showToolTip(const QString &text);
    // Whether the alerts are paused, as the menu's check mark.
    void showPaused(bool paused);

    const QMenu &menu() const { return *m_menu; }

signals:
    void detailsChosen();
    void pauseChosen(bool on);
    void exitChosen();

private:
    Q_DISABLE_COPY_MOVE(WindowTray)

    void updateTexts();
    void lookForTray();

    QWidget *const m_window;
    QSystemTrayIcon *const TrayIcon1;
    QMenu *const m_menu;
    QAction *const m_detailsEntry;
    QAction *const m_showEntry;
    QAction *const m_pauseEntry;
    QAction *const m_exitEntry;
    QTimer m_trayWait;
    int m_trayLooks = 0; // since the window went to the taskbar for want of a tray
};
