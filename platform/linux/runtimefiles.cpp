#include "runtimefiles.h"

#include "filedescriptor.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// What keeps a node from being the user's lock; empty when nothing does. Another user's file is
// one that user may lock for good, or swap; a link or a folder is none of ours.
QString lockProblem(const struct stat &node)
{
    if (S_ISLNK(node.st_mode))
        return u"is a symbolic link"_qs;
    if (S_ISDIR(node.st_mode))
        return u"is a folder"_qs;
    if (!S_ISREG(node.st_mode))
        return u"is not a plain file"_qs;
    if (node.st_uid != ::geteuid())
        return u"belongs to another user"_qs;
    return {};
}

// Why the lock at path cannot serve; empty when it can. lock: the file opened there, or -1 with
// errno telling why it could not be.
QString problemOf(const QByteArray &path, int lock)
{
    const int openError = errno;
    struct stat node = {};
    if (lock >= 0 ? ::fstat(lock, &node) == 0 : ::lstat(path.constData(), &node) == 0) {
        if (QString problem = lockProblem(node); !problem.isEmpty() || lock >= 0)
            return problem;
    }
    return u"cannot be opened: "_qs
           + QString::fromLocal8Bit(std::strerror(lock >= 0 ? errno : openError));
}

} // namespace

QByteArray runtimeFilePath(const QString &fileName)
{
    // Qt checks that the folder is the user's own and private, and makes a private one under the
    // temporary folder when XDG_RUNTIME_DIR is not set.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    return QFile::encodeName(QDir::cleanPath(folder) + u'/' + fileName);
}

int openRuntimeLockFile(const QByteArray &path, QString *problem)
{
    QString why = u"no private runtime folder (XDG_RUNTIME_DIR)"_qs;
    if (!path.isEmpty()) {
        FileDescriptor lock(
            ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        why = problemOf(path, lock.get());
        if (why.isEmpty())
            return lock.release();
        why = QFile::decodeName(path) + u' ' + why;
    }
    if (problem)
        *problem = why;
    return -1;
}

} // namespace platform
