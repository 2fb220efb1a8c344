#include "platform/userfolders.h"

#include <QDir>

namespace platform {

namespace {

// XDG base directories: a relative folder in the variable is invalid and must be ignored.
QString xdgFolder(const char *variable, const QString &defaultBelowHome)
{
    const QString folder = qEnvironmentVariable(variable);
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder))
        return QDir::cleanPath(folder);
    return QDir::homePath() + defaultBelowHome;
}

} // namespace

QString userSettingsFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", u"/.config"_qs);
}

QString userStateFolder()
{
    return xdgFolder("XDG_STATE_HOME", u"/.local/state"_qs);
}

} // namespace platform
