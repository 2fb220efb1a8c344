#include "runtimefiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>

namespace platform {

QByteArray runtimeFilePath(const QString &fileName)
{
    // Qt checks that the folder is the user's own and private, and makes a private one under the
    // temporary folder when XDG_RUNTIME_DIR is not set.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    return QFile::encodeName(QDir::cleanPath(folder) + u'/' + fileName);
}

int openRuntimeLockFile(const QByteArray &path)
{
    if (path.isEmpty())
        return -1;
    return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace platform
