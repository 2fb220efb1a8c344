#include "platform/userfolders.h"

#include <QDir>

namespace platform {

QString userSettingsFolder()
{
    // XDG base directories: a relative XDG_CONFIG_HOME is invalid and must be ignored.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return QDir::cleanPath(configHome);
    return QDir::homePath() + u"/.config"_qs;
}

} // namespace platform
