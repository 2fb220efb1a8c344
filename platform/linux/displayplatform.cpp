/*
 * Settles which Qt platform plugin the program uses and hands it to Qt through QT_QPA_PLATFORM. Qt
 * reads that variable while the application object is constructed, so prepareDisplay has to run
 * earlier.
 */
#include "platform/displayplatform.h"

#include <algorithm>

namespace platform {

DisplayChoice chooseDisplay(const QStringList &arguments, const EnvironmentLookup &environment)
{
    const auto choosesPlatform = [](const QString &argument) {
        // Drops one dash of two, so "--platform=xcb" is tested as "-platform=xcb".
        const QString option = argument.startsWith(u"--"_qs) ? argument.mid(1) : argument;
        return option == u"-platform"_qs || option.startsWith(u"-platform="_qs);
    };
    // Element 0, the program's name, is skipped; std::min keeps the start at end() for an empty
    // list.
    if (!environment("QT_QPA_PLATFORM").isEmpty()
        || std::any_of(arguments.begin() + std::min<qsizetype>(1, arguments.size()),
                       arguments.end(), choosesPlatform))
        return {};
    // X11, XWayland included: Wayland lets no client place its windows.
    if (!environment("DISPLAY").isEmpty())
        return {u"xcb"_qs, {}};
    if (!environment("WAYLAND_DISPLAY").isEmpty())
        return {u"wayland"_qs, {}};
    return {{}, u"no display to show windows on: neither DISPLAY nor WAYLAND_DISPLAY is set"_qs};
}

QString prepareDisplay(const QStringList &arguments)
{
    const DisplayChoice choice =
        chooseDisplay(arguments, [](const char *name) { return qEnvironmentVariable(name); });
    if (!choice.qtPlatform.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.qtPlatform.toLatin1());
    return choice.error;
}

} // namespace platform
