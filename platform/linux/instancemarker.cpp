#include "platform/instancemarker.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// A lock file in the user's runtime folder; every instance takes a shared lock on it, so another
// program learns that one runs when it cannot take an exclusive lock.
QString markerPath(const QString &name)
{
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QDir::isAbsolutePath(runtimeDir))
        return runtimeDir + u'/' + name + u".lock"_qs;
    return QDir::tempPath() + u'/' + name + u'-' + QString::number(getuid()) + u".lock"_qs;
}

int openMarker(const QString &name)
{
    // O_NOFOLLOW: the fallback folder is shared with other users.
    return ::open(QFile::encodeName(markerPath(name)).constData(),
                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

InstanceMarker::InstanceMarker(const QString &name)
    : m_fd(openMarker(name))
{
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_SH | LOCK_NB);
}

InstanceMarker::~InstanceMarker()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace platform
