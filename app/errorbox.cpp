#include "errorbox.h"

#include "base/programlog.h"

#include <QApplication>
#include <QScreen>

void ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &message)
{
    qCWarning(lcErrors).noquote() << logLine(message);
    // A window that is not on screen (during start-up, or hidden in the tray) cannot place a box.
    QWidget *owner = parent && parent->isVisible() ? parent : nullptr;
    QMessageBox box(icon, QApplication::applicationName(), message, QMessageBox::Ok, owner);
    if (!owner) {
        // Sized as it will show, then placed: without a position of its own a parentless box is
        // left where the window manager puts new windows, the screen's top-left corner on many.
        box.adjustSize();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        box.move(screen.center() - box.rect().center());
    }
    box.exec();
}
