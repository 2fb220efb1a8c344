// A process that asks the session's notification service to close one notification and ends the
// moment the backend is gone, without the rest of a normal exit: closethenexit ID. What the
// backend sent must have reached the bus by then.
#include "platform/desktopnotifications.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: closethenexit ID\n", stderr);
        return 2;
    }
    const QCoreApplication app(argc, argv);
    std::unique_ptr<platform::DesktopNotifications> notifications =
        platform::CreateDesktopNotifications();
    notifications->close(QByteArray(argv[1]).toUInt());
    notifications.reset();
    std::_Exit(0);
}
