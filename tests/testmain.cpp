#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Keep tests away from the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    // And from the machine's system bus, where the program would ask logind to suspend: a test
    // that needs one starts a bus of its own.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/ampelora-tests/system_bus_socket");
    // Nor the user's session bus, whose notification service would show the tests' alerts and
    // answer for the machine: a test that needs one starts it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ampelora-tests/session_bus_socket");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
