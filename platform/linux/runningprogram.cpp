#include "platform/runningprogram.h"

#include <QFile>

#include <climits>

#include <unistd.h>

namespace platform {

QString runningExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length == ssize_t(sizeof path))
        return {};
    return QFile::decodeName(QByteArray(path, length));
}

} // namespace platform
