#include "platform/windowpositioning.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void EnableWindowPositioning()
{
    // Wayland lets no client place its windows; XWayland does, so prefer it when the session
    // offers it and the user did not choose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

} // namespace platform
