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

} // namespace

// The locked file stays open for as long as the marker lives.
struct InstanceMarker::Hold
{
    explicit Hold(const QString &name)
        // O_NOFOLLOW: the fallback folder is shared with other users.
        : fd(::open(QFile::encodeName(markerPath(name)).constData(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (fd >= 0)
            ::flock(fd, LOCK_SH | LOCK_NB);
    }
    ~Hold()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Q_DISABLE_COPY_MOVE(Hold)

    const int fd;
};

InstanceMarker::InstanceMarker(const QString &name)
    : m_hold(std::make_unique<Hold>(name))
{
}

InstanceMarker::~InstanceMarker() = default;

} // namespace platform
