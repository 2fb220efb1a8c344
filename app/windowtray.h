#pragma once

#include <QObject>

class QSystemTrayIcon;
class QWidget;

// The program's tray icon, and the main window's way into the tray and back out.
class WindowTray final : public QObject
{
    Q_OBJECT

public:
    explicit WindowTray(QWidget *window);

    // Hides the window and shows the tray icon with AppName as its tip. On a desktop without a
    // tray there would be nothing to click to come back, so the window is minimised to the
    // taskbar instead.
    void SistemTepsisineKucult(); // "minimise to the system tray"
    // A click on the tray icon: shows the window again, in front, and takes the icon out of the tray.
    void TrayIcon1Click();

private:
    Q_DISABLE_COPY_MOVE(WindowTray)

    QWidget *const m_window;
    QSystemTrayIcon *const TrayIcon1;
};
