#include "platform/instancemarker.h"

#include "runtimefiles.h"

#include <sys/file.h>
#include <unistd.h>

namespace platform {

// A lock file in the user's runtime folder; every instance takes a shared lock on it, so another
// program learns that one runs when it cannot take an exclusive lock. The locked file stays open
// for as long as the marker lives.
struct InstanceMarker::Hold
{
    explicit Hold(const QString &name)
        : fd(openRuntimeLockFile(runtimeFilePath(name + u".lock"_qs)))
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
